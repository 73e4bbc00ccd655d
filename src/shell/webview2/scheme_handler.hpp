#pragma once

#include <WebView2.h>

#include "shell/webview2/host.hpp"

namespace orvalen::webview2 {

// The scheme of the application's own pages ("orvalen://localhost").
inline constexpr const wchar_t* kApplicationScheme = L"orvalen";

// Answers a request of the application's origin from the embedded table: the file with
// its content type (and the page policy for HTML), else 404. Requests for anywhere else
// are left to the web view.
HRESULT answerResourceRequest(Host& host, ICoreWebView2WebResourceRequestedEventArgs* args);

}  // namespace orvalen::webview2
