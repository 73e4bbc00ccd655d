/*
 * Turns the text that a page or a relay sends over the bridge into JSON, or into a refusal in
 * German. Both readers check the byte size before they parse and accept nothing but an object. A
 * call from a sender that may not call passes a filter that keeps only its command name, any other
 * is parsed whole within the nesting limit, and both paths end in callFrom.
 */
#include "shell/bridge_message.hpp"

#include <cctype>

#include "core/bounded_json.hpp"

namespace orvalen {
namespace {

constexpr std::string_view kInvalid = "Ungültige Nachricht an die Anwendung";

Status withinSize(std::string_view text) {
  if (text.size() <= kMaxBridgeMessageBytes) return success();
  return Status::failure(ErrorKind::TooLarge,
                         "Die Nachricht an die Anwendung ist zu groß (mehr als " +
                             std::to_string(kMaxBridgeMessageBytes / (1024 * 1024)) + " MiB).");
}

// Only the top level's "cmd" member is built; every other member and everything
// nested is skipped by the parser, which keeps its own levels on the heap.
Json commandNameOnly(std::string_view text) {
  // The parser drops whatever this returns false for. Depth 0 is the outermost value and has to
  // stay, or nothing would be left to read. A cmd key inside args sits at depth 2 or more and so
  // never counts, and a top-level cmd holding an object or array is dropped, which makes callFrom
  // refuse the message.
  const auto keepName = [](int depth, Json::parse_event_t event, Json& parsed) {
    if (depth == 0) return true;
    switch (event) {
      case Json::parse_event_t::key:
        return depth == 1 && parsed == "cmd";
      case Json::parse_event_t::value:
        return depth == 1;
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        return false;
      default:
        return true;
    }
  };
  return Json::parse(text, keepName, /*allow_exceptions=*/false);
}

Result<BridgeCall> callFrom(Json message) {
  const Json* command = presentMember(message, "cmd");
  if (command == nullptr || !command->is_string())
    return Failure{ErrorKind::InvalidData, std::string(kInvalid)};
  // A missing args becomes an empty object; a present one is moved out as it is, whatever its
  // type.
  const auto args = message.find("args");
  return BridgeCall{command->get<std::string>(),
                    args != message.end() ? std::move(*args) : Json::object()};
}

}  // namespace

Result<Json> readBridgeEnvelope(std::string_view text) {
  ORVALEN_TRY(withinSize(text));
  auto envelope = parseBoundedJson(text, /*maxNesting=*/1);
  if (!envelope || !envelope.value().is_object())
    return Failure{ErrorKind::InvalidData, std::string(kInvalid)};
  return envelope;
}

std::optional<Json> leadingBridgeId(std::string_view text) {
  constexpr std::string_view kLead = R"({"id":)";
  // Sixteen digits at most: the ids a relay counts up, and never past an unsigned long long.
  constexpr std::size_t kMostDigits = 16;
  if (!text.starts_with(kLead)) return std::nullopt;
  text.remove_prefix(kLead.size());
  std::size_t digits = 0;
  while (digits < text.size() && digits < kMostDigits &&
         std::isdigit(static_cast<unsigned char>(text[digits])) != 0) {
    ++digits;
  }
  // With 17 digits the loop stops at 16 and finds a digit instead of the comma, so a long id is
  // refused and not cut short. The size is compared first because text[digits] would otherwise lie
  // past the end.
  if (digits == 0 || digits == text.size() || text[digits] != ',') return std::nullopt;
  return Json(std::stoull(std::string(text.substr(0, digits))));
}

Result<BridgeCall> readBridgeCall(std::string_view message, bool senderMayCall) {
  ORVALEN_TRY(withinSize(message));
  if (!senderMayCall) {
    Json named = commandNameOnly(message);
    if (named.is_discarded()) return Failure{ErrorKind::InvalidData, std::string(kInvalid)};
    BridgeCall call = ORVALEN_TRY(callFrom(std::move(named)));
    call.args = Json::object();
    return call;
  }
  auto parsed = parseBoundedJson(message, kMaxBridgeNesting);
  if (!parsed)
    return Failure{ErrorKind::InvalidData, std::string(kInvalid) + ": " + parsed.error()};
  return callFrom(std::move(parsed).value());
}

}  // namespace orvalen
