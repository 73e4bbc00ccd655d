// The Windows implementation of the shell interface.
#include <windows.h>

#include <shellapi.h>

#include "platform/win32/system_text.hpp"
#include "shell/webview2/application_control.hpp"
#include "shell/webview2/web_view_host.hpp"
#include "shell/window_shell.hpp"

namespace orvalen {

std::unique_ptr<WindowShell> makeWindowShell(const ServiceRegistry& services,
                                             const ShellOptions& options) {
  return std::make_unique<
      PlatformWindowShell<webview2::Win32ApplicationControl, &webview2::runWebViewWindow>>(services,
                                                                                           options);
}

Status openWithDesktop(const std::string& address) {
  const std::wstring wide = win32::widen(address);
  // Values above 32 mean success; the others are the old error codes of WinExec.
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result > 32) return success();
  return Failure{ErrorKind::Unavailable,
                 "cannot open " + address + ": " + win32::systemMessage(GetLastError())};
}

}  // namespace orvalen
