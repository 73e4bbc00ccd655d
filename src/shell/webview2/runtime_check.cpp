/*
 * Asks the WebView2 loader for the version of the installed runtime; when there is none, the user
 * gets a message box with instructions and the caller an Unavailable failure that carries the
 * HRESULT.
 */
#include "shell/webview2/runtime_check.hpp"

#include <windows.h>

#include <WebView2.h>

#include "shell/webview2/com_ptr.hpp"
#include "shell/webview2/error_box.hpp"
#include "shell/webview2/hresult_text.hpp"

namespace orvalen::webview2 {
namespace {

constexpr const wchar_t* kMissingRuntimeText =
    L"Orvalen Studio benötigt die \u201EMicrosoft Edge WebView2 Runtime\u201C, die auf diesem "
    L"Computer nicht installiert ist.\n\n"
    L"Sie erhalten sie kostenlos von Microsoft: "
    L"https://developer.microsoft.com/microsoft-edge/webview2/ "
    L"(\u201EEvergreen Bootstrapper\u201C). Installieren Sie sie und starten Sie Orvalen "
    L"Studio danach erneut.";

}  // namespace

Status requireWebView2Runtime() {
  CoTaskText version;
  const HRESULT hr = GetAvailableCoreWebView2BrowserVersionString(nullptr, version.put());
  // A successful call with an empty version also counts as no runtime. SUCCEEDED comes first, so
  // the string is read only when the call worked.
  if (SUCCEEDED(hr) && *version.get() != L'\0') return success();
  showErrorBox(kMissingRuntimeText);
  return Failure{ErrorKind::Unavailable,
                 hresultText("the Microsoft Edge WebView2 Runtime is not installed", hr)};
}

}  // namespace orvalen::webview2
