// The Windows implementation of the shell interface.
#include <windows.h>

#include <shellapi.h>

#include "platform/win32/system_text.hpp"
#include "shell/webview2/application_control.hpp"
#include "shell/webview2/web_view_host.hpp"
#include "shell/window_shell.hpp"

namespace orvalen {
namespace {

// One control object serves every way of ending: exit and restart forward to it, and run lends the
// same object to the window loop.
class WebView2WindowShell final : public WindowShell {
 public:
  WebView2WindowShell(const ServiceRegistry& services, const ShellOptions& options)
      : control_(services, webview2::Win32ApplicationControl::currentExecutable(options.executable),
                 options.arguments) {}

  void exit(int code) override { control_.exit(code); }
  void restart() override { control_.restart(); }
  Result<int> run(ShellBuilder& builder, const AppContext& app,
                  const ShellOptions& options) override {
    return webview2::runWebViewWindow(builder, app, options, control_);
  }

 private:
  // The window loop works on a reference to this member, so the shell must stay alive until run
  // returns.
  webview2::Win32ApplicationControl control_;
};

}  // namespace

std::unique_ptr<WindowShell> makeWindowShell(const ServiceRegistry& services,
                                             const ShellOptions& options) {
  return std::make_unique<WebView2WindowShell>(services, options);
}

Status openWithDesktop(const std::string& address) {
  // ShellExecuteW reads UTF-16, and only a pointer is passed, so the converted text must live
  // until the call returns.
  const std::wstring wide = win32::widen(address);
  // Values above 32 mean success; the others are the old error codes of WinExec.
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // The boundary is strict: 33 is a success, while 32 itself still falls through to the failure.
  if (result > 32) return success();
  return Failure{"cannot open " + address + ": " + win32::systemMessage(GetLastError())};
}

}  // namespace orvalen
