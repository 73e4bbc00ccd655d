#pragma once

#include <WebView2.h>

#include "shell/webview2/host.hpp"

namespace orvalen::webview2 {

// A message of the bridge relay: the sender is judged first (only the committed main
// document of the application's origin may call), then the message is read within its
// bounds and handed to the router. Answers go back as web messages {id, answer}; event
// channels deliver through scripts run in the page.
HRESULT onBridgeMessage(Host& host, ICoreWebView2WebMessageReceivedEventArgs* args);

}  // namespace orvalen::webview2
