/*
 * Reads a relay message in two passes: first the flat envelope, then the command text inside it. A
 * failure at any stage fills in the problem and returns early, with the id included if it was
 * already read. Oversized text is never parsed; its id is picked out by hand.
 */
#include "shell/webview2/bridge_request.hpp"

#include <cctype>

#include "core/bounded_json.hpp"

namespace orvalen::webview2 {

BridgeRequest readBridgeRequest(std::string_view text) {
  BridgeRequest request;
  // 32 characters are enough: the lead takes 6, the id at most 16 and the comma one, 23 in all.
  if (text.size() > kMostBridgeMessageBytes) return oversizedBridgeRequest(text.substr(0, 32));
  // The envelope holds nothing nested: one level is all it may have.
  const Result<Json> envelope = parseBoundedJson(text, 1);
  if (!envelope || !envelope.value().is_object() || !envelope.value().contains("id")) {
    request.problem = envelope ? "keine Kennung" : envelope.error();
    return request;
  }
  // Set before the message is checked, so that the refusals below can still be answered.
  request.id = envelope.value().at("id");
  const auto message = envelope.value().find("message");
  if (message == envelope.value().end() || !message->is_string()) {
    request.problem = "kein Befehl";
    return request;
  }
  Result<Json> call =
      parseBoundedJson(message->get_ref<const std::string&>(), kMostBridgeMessageNesting);
  if (!call) {
    request.problem = call.error();
    return request;
  }
  Json& body = call.value();
  if (!body.is_object() || !body.contains("cmd") || !body["cmd"].is_string()) {
    request.problem = "kein Befehl";
    return request;
  }
  request.command = body["cmd"].get<std::string>();
  if (const auto args = body.find("args"); args != body.end()) request.args = std::move(*args);
  return request;
}

BridgeRequest oversizedBridgeRequest(std::string_view start) {
  BridgeRequest request;
  request.problem = "größer als " + std::to_string(kMostBridgeMessageBytes >> 20) + " MiB";
  constexpr std::string_view kLead = "{\"id\":";
  if (start.substr(0, kLead.size()) != kLead) return request;
  start.remove_prefix(kLead.size());
  std::size_t digits = 0;
  // Stopping at 16 digits keeps the number within what stoull can hold.
  while (digits < start.size() && digits < 16 &&
         std::isdigit(static_cast<unsigned char>(start[digits])) != 0) {
    ++digits;
  }
  // The comma proves that the id is complete: with 17 digits, a digit stands here instead and no
  // id is taken.
  if (digits > 0 && digits < start.size() && start[digits] == ',') {
    request.id = Json(std::stoull(std::string(start.substr(0, digits))));
  }
  return request;
}

}  // namespace orvalen::webview2
