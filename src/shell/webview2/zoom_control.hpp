#pragma once

#include "shell/webview2/host.hpp"

namespace orvalen::webview2 {

// The window's zoom. The runtime's own Ctrl+Plus, Ctrl+Minus, Ctrl+0 and Ctrl+wheel
// zoom the page in the same steps as the Linux window; a level beyond them (the
// runtime goes from 25 % to 500 %) is brought back to 50 % or 400 %. Each level is
// kept, and the kept one is set before the first page is laid out. Called once the
// controller exists, before anything navigates.
void followZoom(Host& host);

}  // namespace orvalen::webview2
