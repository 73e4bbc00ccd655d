#pragma once

#include "core/result.hpp"

namespace orvalen::webview2 {

// Succeeds when a WebView2 runtime is installed. When none is, tells the user in a
// message box how to get one (unless ORVALEN_NO_MESSAGE_BOXES=1, for tests) and fails
// with a line for standard error.
[[nodiscard]] Status requireWebView2Runtime();

}  // namespace orvalen::webview2
