#pragma once

#include <WebView2.h>

#include "shell/webview2/host.hpp"

namespace orvalen::webview2 {

// The window's trust boundary at the web view's events: the main frame only shows the
// application's own documents, a web link the user followed goes to the desktop's
// browser, and anything else is refused (each refused address named once). A download
// lands in the user's download folder only when the application offers it. Only the
// application's own pages may reach the network on the loopback interface.

HRESULT onNavigationStarting(Host& host, ICoreWebView2NavigationStartingEventArgs* args,
                             bool mainFrame);
HRESULT onNewWindowRequested(Host& host, ICoreWebView2NewWindowRequestedEventArgs* args);
HRESULT onDownloadStarting(Host& host, ICoreWebView2DownloadStartingEventArgs* args);
HRESULT onPermissionRequested(Host& host, ICoreWebView2PermissionRequestedEventArgs* args);

}  // namespace orvalen::webview2
