// The two functions of the WebView2 loader that the program calls, answered by the
// stand-in. The test names its script and log through the environment:
// ORVALEN_STAND_IN_SCRIPT and ORVALEN_STAND_IN_LOG.
#include <windows.h>

#include <WebView2.h>

#include <cstdlib>
#include <memory>

#include "browser.hpp"
#include "message_box.hpp"
#include "script.hpp"

namespace stand_in {
namespace {

std::wstring environmentText(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value != nullptr ? value : L"";
}

// One runtime for the process, made at the first environment and kept to the end.
Runtime& runtime() {
  static const auto held = std::make_unique<Runtime>(environmentText(L"ORVALEN_STAND_IN_LOG"));
  return *held;
}

std::string join(UINT32 count, LPWSTR* texts) {
  std::string joined;
  for (UINT32 i = 0; i < count; ++i) {
    if (i > 0) joined += ",";
    joined += narrow(texts[i]);
    CoTaskMemFree(texts[i]);
  }
  CoTaskMemFree(texts);
  return joined;
}

void recordOptions(Runtime& state, ICoreWebView2EnvironmentOptions* options) {
  Recorder& log = state.recorder;
  if (options == nullptr) return log.line("options none");
  CoTaskText target;
  options->get_TargetCompatibleBrowserVersion(target.put());
  log.line("target-version " + narrow(target.get()));
  ComPtr<ICoreWebView2EnvironmentOptions4> withSchemes;
  options->QueryInterface(IID_ICoreWebView2EnvironmentOptions4,
                          reinterpret_cast<void**>(withSchemes.put()));
  if (!withSchemes) return log.line("schemes none");
  UINT32 count = 0;
  ICoreWebView2CustomSchemeRegistration** registrations = nullptr;
  if (FAILED(withSchemes->GetCustomSchemeRegistrations(&count, &registrations))) return;
  for (UINT32 i = 0; i < count; ++i) {
    const auto registration =
        ComPtr<ICoreWebView2CustomSchemeRegistration>::adopt(registrations[i]);
    CoTaskText name;
    registration->get_SchemeName(name.put());
    BOOL secure = FALSE, authority = FALSE;
    registration->get_TreatAsSecure(&secure);
    registration->get_HasAuthorityComponent(&authority);
    UINT32 originCount = 0;
    LPWSTR* origins = nullptr;
    registration->GetAllowedOrigins(&originCount, &origins);
    state.schemes.emplace_back(name.get());
    log.line("scheme " + narrow(name.get()) + " secure=" + (secure ? "1" : "0") +
             " authority=" + (authority ? "1" : "0") + " origins=" + join(originCount, origins));
  }
  CoTaskMemFree(registrations);
}

}  // namespace
}  // namespace stand_in

using namespace stand_in;

STDAPI GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* version) {
  return coTaskCopy(kVersion, version);
}

STDAPI CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR, PCWSTR userDataFolder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (handler == nullptr) return E_POINTER;
  Runtime& state = runtime();
  // The runtime lives on a single-threaded apartment's UI thread, which is the thread
  // that makes the environment
  // (https://learn.microsoft.com/microsoft-edge/webview2/concepts/threading-model).
  APTTYPE apartment{};
  APTTYPEQUALIFIER qualifier{};
  if (FAILED(CoGetApartmentType(&apartment, &qualifier)) ||
      (apartment != APTTYPE_STA && apartment != APTTYPE_MAINSTA)) {
    state.breach("the environment was created outside a single-threaded apartment");
    return RPC_E_CHANGED_MODE;
  }
  if (state.uiThread == 0) state.uiThread = GetCurrentThreadId();
  state.script =
      scriptForRun(environmentText(L"ORVALEN_STAND_IN_SCRIPT"), state.recorder.earlierStarts());
  state.recorder.line("start " + std::to_string(GetCurrentProcessId()) + " " +
                      narrow(GetCommandLineW()));
  state.recorder.line("user-data " + narrow(userDataFolder != nullptr ? userDataFolder : L""));
  recordOptions(state, options);

  // The test may have the runtime fail here, as a broken installation does.
  HRESULT result = S_OK;
  if (!state.script.empty() && state.script.front().rfind("fail-environment ", 0) == 0) {
    result = static_cast<HRESULT>(std::strtoul(state.script.front().c_str() + 17, nullptr, 16));
  }
  if (SUCCEEDED(result)) {
    state.environment = as<ICoreWebView2Environment>(make<Environment>(state));
  } else {
    // The program may tell the user in a box; the stand-in notes it and answers OK.
    answerMessageBox(state);
  }
  state.dispatcher.post(
      [&state, result,
       held = ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::share(handler)] {
        state.recorder.line(SUCCEEDED(result) ? "environment-created" : "environment-failed");
        held->Invoke(result, state.environment.get());
      });
  return S_OK;
}
