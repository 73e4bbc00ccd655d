#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/result.hpp"

namespace orvalen::win32 {

// After an update the application starts again as the user who ran it, never with the
// installer's rights: the installer (elevated for an installation in Program Files)
// starts nothing itself. Instead, just before the application ends, a copy of the
// program in the update's working folder (the installed one is about to be replaced)
// waits for the installer to end and then starts the installed program anew, from the
// application's own unelevated process.

// The first argument of such a waiting copy.
inline constexpr const char* kRestartAfterInstall = "--restart-after-install";

struct RestartPlan {
  std::filesystem::path waiter;   // a program that knows kRestartAfterInstall
  std::filesystem::path program;  // what is started again
  std::vector<std::string> arguments;
};

// This process's program file.
[[nodiscard]] std::filesystem::path runningExecutable();

// Copies the waiter (with the WebView2 loader beside it, which it needs to start at
// all) into `folder` and starts it, handing it `installer` to wait for.
[[nodiscard]] Status startRestartAfterInstall(HANDLE installer, const std::filesystem::path& folder,
                                              const RestartPlan& plan);

// The waiting copy's whole run when `argv` asks for it (its exit code); nothing
// otherwise. Arguments: kRestartAfterInstall, the installer's handle, the program and
// its arguments.
[[nodiscard]] std::optional<int> restartAfterInstall(int argc, wchar_t** argv);

}  // namespace orvalen::win32
