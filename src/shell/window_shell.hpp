#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/result.hpp"
#include "process/application_control.hpp"
#include "shell/app_context.hpp"
#include "shell/service_registry.hpp"
#include "shell/shell_builder.hpp"
#include "shell/shell_options.hpp"

namespace orvalen {

// The window of this platform with its web view: all that the start sequence needs of
// shell/gtk/ (Linux) or shell/webview2/ (Windows). It is also how commands end or
// restart the application.
class WindowShell : public ApplicationControl {
 public:
  // Opens the window "main" on the page, runs the event loop until the application
  // ends and answers the exit code; fails when the window cannot be shown at all.
  [[nodiscard]] virtual Result<int> run(ShellBuilder& builder, const AppContext& app,
                                        const ShellOptions& options) = 0;
};

// A platform's shell from its two halves: `Control` ends and restarts the application
// (built from the services, the program to restart and its arguments; it has
// `currentExecutable`), and `runWindow` opens the window and runs its loop.
template <class Control,
          Result<int> (*runWindow)(ShellBuilder&, const AppContext&, const ShellOptions&, Control&)>
class PlatformWindowShell final : public WindowShell {
 public:
  PlatformWindowShell(const ServiceRegistry& services, const ShellOptions& options)
      : control_(services, Control::currentExecutable(options.executable), options.arguments) {}

  void exit(int code) override { control_.exit(code); }
  void restart() override { control_.restart(); }
  Result<int> run(ShellBuilder& builder, const AppContext& app,
                  const ShellOptions& options) override {
    return runWindow(builder, app, options, control_);
  }

 private:
  Control control_;
};

// This platform's shell. Its exit and restart run the services' clean-up once; a
// restart starts the program found at start (`options.executable` when that fails)
// with `options.arguments`.
std::unique_ptr<WindowShell> makeWindowShell(const ServiceRegistry& services,
                                             const ShellOptions& options);

// Hands an address to the desktop's default program for it.
[[nodiscard]] Status openWithDesktop(const std::string& address);

// Opens a file with the desktop's default program for its type; a PDF at `page` where
// that program is one of the viewers that take a page (opener/pdf_page_arguments.hpp).
[[nodiscard]] Status openFileWithDesktop(const std::filesystem::path& file,
                                         std::optional<std::uint64_t> page);

}  // namespace orvalen
