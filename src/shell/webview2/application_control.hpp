#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "process/application_control.hpp"
#include "shell/service_registry.hpp"

namespace orvalen::webview2 {

// Ends or restarts the application by closing its window. The pre-exit clean-up of
// the services runs exactly once, whichever way the application ends.
class Win32ApplicationControl final : public ApplicationControl {
 public:
  Win32ApplicationControl(const ServiceRegistry& services, std::string executable,
                          std::vector<std::string> arguments)
      : services_(services), executable_(std::move(executable)), arguments_(std::move(arguments)) {}

  void exit(int code) override;
  void restart() override;

  // The window that closing ends the application with; null once it has gone.
  void attach(HWND window) { window_ = window; }
  // The window has gone (closed by the user or by exit): the clean-up runs now.
  void windowDestroyed();
  int exitCode() const { return exitCode_; }

  // The running program's path, resolved now (`fallback` when that fails).
  static std::string currentExecutable(const std::string& fallback);

 private:
  void cleanUpOnce();

  const ServiceRegistry& services_;
  std::string executable_;
  std::vector<std::string> arguments_;
  std::atomic<bool> cleanedUp_ = false;
  std::atomic<int> exitCode_ = 0;
  std::atomic<HWND> window_ = nullptr;
};

}  // namespace orvalen::webview2
