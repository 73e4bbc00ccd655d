#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"

namespace orvalen {

// What one message over the command bridge may cost the host: its text (far above
// any command the page sends, the largest being the settings it stores) and how deep
// its arguments may nest.
inline constexpr std::size_t kMaxBridgeMessageBytes = 16u * 1024 * 1024;
inline constexpr int kMaxBridgeNesting = 64;

// A command call as the page sent it.
struct BridgeCall {
  std::string command;
  Json args;
};

// The layer that a shell's relay wraps around the page's message (the sending
// document, the message text and the like): one object of flat members, read with
// the size limit and no nesting at all. Refusals are German texts for the page.
Result<Json> readBridgeEnvelope(std::string_view text);

// The id that an envelope names at its very start ({"id":n,...), for a relay that
// answers by id and puts it there: read from a text the envelope reader refused (too
// large to read at all, say), so that the refusal still reaches the page. None when
// the text does not start so.
[[nodiscard]] std::optional<Json> leadingBridgeId(std::string_view text);

// The page's own message {"cmd": "...", "args": {...}}, read only once its sender has
// been judged (`senderMayCall`, see senderMayCall in shell/page_trust.hpp). A sender
// that may not call gets only the command's name read, for the refusal to name it;
// its arguments are skipped without being built. A sender that may call gets the
// whole message, within kMaxBridgeMessageBytes and kMaxBridgeNesting. A refusal here
// is the answer to send back: the message never reaches the router.
Result<BridgeCall> readBridgeCall(std::string_view message, bool senderMayCall);

}  // namespace orvalen
