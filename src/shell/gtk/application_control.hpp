#pragma once

#include <string>
#include <vector>

#include "process/application_control.hpp"
#include "shell/service_registry.hpp"

namespace orvalen::gtk {

// Ends or restarts the application from the GTK main loop. The pre-exit clean-up of
// the services runs exactly once, whichever way the application ends.
class GtkApplicationControl final : public ApplicationControl {
 public:
  // `executable` is the program's path as resolved at start, so that a restart after
  // an update starts the newly installed file, not the replaced one.
  GtkApplicationControl(const ServiceRegistry& services, std::string executable,
                        std::vector<std::string> arguments)
      : services_(services), executable_(std::move(executable)), arguments_(std::move(arguments)) {}

  void exit(int code) override;
  void restart() override;
  // The window was closed.
  void windowClosed() { exit(0); }

  int exitCode() const { return exitCode_; }

  // The running program's path, resolved now (`fallback` when that fails).
  static std::string currentExecutable(const std::string& fallback);

 private:
  void cleanUpOnce();

  const ServiceRegistry& services_;
  std::string executable_;
  std::vector<std::string> arguments_;
  bool cleanedUp_ = false;
  int exitCode_ = 0;
};

}  // namespace orvalen::gtk
