/*
 * Builds server-sent events from JSON and writes them to httplib's sink, turning exceptions from a
 * stream step into a last error event.
 */
#include "http/event_stream.hpp"

#include "knowledge/unit_json.hpp"

namespace sorterra {

std::string eventBlock(const nlohmann::json& event) {
  // The blank line ends the event, so the JSON text must not contain a raw line break.
  return "data: " + jsonText(event) + "\n\n";
}

bool sendEvent(httplib::DataSink& sink, const nlohmann::json& event) {
  const std::string block = eventBlock(event);
  return sink.write(block.data(), block.size());
}

nlohmann::json progressEvent(const std::string& label) {
  return {{"type", "progress"}, {"label", label}};
}

nlohmann::json errorEvent(const std::string& message) {
  return {{"type", "error"}, {"error", message}};
}

bool runStreamStep(httplib::DataSink& sink, const std::function<bool()>& step) {
  try {
    return step();
  } catch (const std::exception& error) {
    sendEvent(sink, errorEvent(std::string("Interner Fehler in sorterra-dev: ") + error.what()));
  } catch (...) {
    sendEvent(sink, errorEvent("Interner Fehler in sorterra-dev."));
  }
  // done() ends the chunked body properly; returning false instead would make httplib treat the
  // stream as aborted.
  sink.done();
  return true;
}

void prepareEventStream(httplib::Response& response) {
  response.set_header("Cache-Control", "no-cache");
  response.set_header("X-Accel-Buffering", "no");
}

}  // namespace sorterra
