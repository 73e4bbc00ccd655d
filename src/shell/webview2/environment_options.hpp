#pragma once

#include <windows.h>

#include <WebView2.h>

#include <string>

#include "shell/webview2/com_ptr.hpp"

namespace orvalen::webview2 {

// The options the web view's environment is created with: the application's scheme,
// registered as secure and reachable from its own origin only. The SDK's helper for
// this needs a library mingw-w64 lacks, so the options object is written here.
ComPtr<ICoreWebView2EnvironmentOptions> applicationEnvironmentOptions(const std::wstring& scheme,
                                                                      const std::wstring& origin);

}  // namespace orvalen::webview2
