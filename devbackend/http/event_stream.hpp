#pragma once

#include <httplib.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace sorterra {

// Exactly this type: httplib compresses other text/* bodies for clients that accept
// gzip, which would hold events back until the compressor's buffer fills.
inline constexpr const char* kEventStreamType = "text/event-stream";

// One event block: a "data:" line with the JSON object, then a blank line.
std::string eventBlock(const nlohmann::json& event);

// Writes one event as its own chunk; false when the client has gone.
bool sendEvent(httplib::DataSink& sink, const nlohmann::json& event);

nlohmann::json progressEvent(const std::string& label);
nlohmann::json errorEvent(const std::string& message);

// Runs one step of a stream. A step that throws ends the stream with an error event:
// the content provider runs outside the server's exception handling, and an escaping
// exception would end the whole process.
bool runStreamStep(httplib::DataSink& sink, const std::function<bool()>& step);

// Headers that keep proxies and caches from holding a stream back.
void prepareEventStream(httplib::Response& response);

}  // namespace sorterra
