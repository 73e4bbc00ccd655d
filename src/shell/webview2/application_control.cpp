/*
 * Ends the program by asking its window to close, and runs the services' clean-up through one
 * guarded function from every path. A restart cleans up, launches the new process and then takes
 * the ordinary exit path; the window's destruction reaches the same guard.
 */
#include "shell/webview2/application_control.hpp"

#include <iostream>

#include "platform/win32/system_text.hpp"
#include "platform/win32/unique_handle.hpp"
#include "platform/windows_command_line.hpp"

namespace orvalen::webview2 {

std::string Win32ApplicationControl::currentExecutable(const std::string& fallback) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // A path that does not fit is cut and the returned length equals the buffer size, so the
    // buffer doubles: 260, 520, 1040 characters.
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return fallback;
    if (length < path.size()) return win32::narrow(std::wstring_view(path.data(), length));
    path.resize(path.size() * 2);
  }
}

void Win32ApplicationControl::cleanUpOnce() {
  // The exchange hands false to the first caller alone, even if two threads arrive together.
  if (cleanedUp_.exchange(true)) return;
  services_.beforeExit();
}

void Win32ApplicationControl::exit(int code) {
  cleanUpOnce();
  exitCode_ = code;
  // The window's own thread closes it; the loop ends when it has gone.
  if (const HWND window = window_.load(); window != nullptr) PostMessageW(window, WM_CLOSE, 0, 0);
}

void Win32ApplicationControl::windowDestroyed() {
  window_ = nullptr;
  cleanUpOnce();
}

void Win32ApplicationControl::restart() {
  // The clean-up finishes before the new process starts; the later call in exit then does nothing.
  cleanUpOnce();
  // The running executable, started anew with the same arguments.
  std::wstring commandLine = win32::widen(windowsCommandLine(executable_, arguments_));
  const std::wstring program = win32::widen(executable_);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // CreateProcessW may write to the command line, hence the mutable buffer.
  if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                     nullptr, &startup, &started)) {
    // Closing both handles leaves the new process running.
    const win32::UniqueHandle process(started.hProcess), thread(started.hThread);
  } else {
    std::cerr << "Orvalen Studio: Neustart fehlgeschlagen: " << win32::systemMessage(GetLastError())
              << "\n";
  }
  exit(0);
}

}  // namespace orvalen::webview2
