#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"

namespace orvalen::webview2 {

// What one message of the bridge relay may be: the relay sends {"id": n, "message":
// text} with the page's {"cmd", "args"} as that text. Far above any command the page
// sends, far below what would strain the host.
inline constexpr std::size_t kMostBridgeMessageBytes = std::size_t{4} << 20;
inline constexpr int kMostBridgeMessageNesting = 128;

struct BridgeRequest {
  // The id to answer under; none when the text names none, and then nobody is told.
  std::optional<Json> id;
  // Why the request is refused; none for a request that may go to the router.
  std::optional<std::string> problem;
  std::string command;
  Json args = Json::object();
};

// Reads a message of at most kMostBridgeMessageBytes, bounded in depth.
[[nodiscard]] BridgeRequest readBridgeRequest(std::string_view text);

// A message too large to read: only an id at its very start (where the relay puts it)
// is taken, so that the refusal reaches the page.
[[nodiscard]] BridgeRequest oversizedBridgeRequest(std::string_view start);

}  // namespace orvalen::webview2
