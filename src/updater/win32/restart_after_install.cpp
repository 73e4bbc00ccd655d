/*
 * Brings the application back after an update by way of a helper process. startRestartAfterInstall
 * runs in the application before it ends: it copies the waiter and its loader into a folder,
 * duplicates the installer's handle as inheritable and passes that handle's number on the copy's
 * command line. In the copy, restartAfterInstall reads the number back, waits on the handle and
 * starts the program with the remaining arguments. Both go through start, which alone decides what
 * a child inherits.
 */
#include "updater/win32/restart_after_install.hpp"

#include <cstdint>
#include <cwchar>
#include <iostream>
#include <memory>
#include <system_error>

#include "platform/win32/system_text.hpp"
#include "platform/win32/unique_handle.hpp"
#include "platform/windows_command_line.hpp"

namespace orvalen::win32 {
namespace fs = std::filesystem;
namespace {

constexpr const wchar_t* kLoader = L"WebView2Loader.dll";

// Starts `program` with `commandLine`, handing it only `inherited` of this process's
// handles (none when null).
Result<UniqueHandle> start(const fs::path& program, std::wstring commandLine, HANDLE inherited,
                           const fs::path& folder) {
  // This first call has no list to fill and is expected to fail; it only reports the bytes needed
  // in size.
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  auto storage = std::make_unique<unsigned char[]>(size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.get());
  const bool handOver = inherited != nullptr;
  // The list keeps a pointer to `inherited` instead of copying the handle, so the parameter and
  // the storage must both outlive CreateProcessW.
  if (handOver) {
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size) ||
        !UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &inherited,
                                   sizeof inherited, nullptr, nullptr)) {
      return Result<UniqueHandle>::failure(ErrorKind::Io, systemMessage(GetLastError()));
    }
  }
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.lpAttributeList = handOver ? attributes : nullptr;
  PROCESS_INFORMATION started{};
  // CreateProcessW may write into the command line, hence the string taken by value. An empty
  // folder lets the child take over this process's current directory.
  const bool ok =
      CreateProcessW(program.wstring().c_str(), commandLine.data(), nullptr, nullptr,
                     handOver ? TRUE : FALSE, handOver ? EXTENDED_STARTUPINFO_PRESENT : 0, nullptr,
                     folder.empty() ? nullptr : folder.wstring().c_str(), &startup.StartupInfo,
                     &started) != 0;
  // Read before the attribute list is deleted, since that call may overwrite the last error.
  const DWORD error = GetLastError();
  if (handOver) DeleteProcThreadAttributeList(attributes);
  if (!ok) return Result<UniqueHandle>::failure(ErrorKind::Io, systemMessage(error));
  const UniqueHandle thread(started.hThread);
  return UniqueHandle(started.hProcess);
}

}  // namespace

fs::path runningExecutable() {
  return fs::path(widen(readSystemText(
      [](wchar_t* buffer, DWORD size) { return GetModuleFileNameW(nullptr, buffer, size); })));
}

Status startRestartAfterInstall(HANDLE installer, const fs::path& folder, const RestartPlan& plan) {
  const auto failed = [](const std::string& why) {
    return Status::failure(ErrorKind::Io,
                           "Orvalen Studio startet nach dem Update nicht von selbst: " + why);
  };
  const fs::path copy = folder / plan.waiter.filename();
  std::error_code error;
  fs::copy_file(plan.waiter, copy, fs::copy_options::overwrite_existing, error);
  if (!error && fs::exists(plan.waiter.parent_path() / kLoader)) {
    fs::copy_file(plan.waiter.parent_path() / kLoader, folder / kLoader,
                  fs::copy_options::overwrite_existing, error);
  }
  if (error) return failed(error.message());

  // The copy gets its own handle of the installer, and no other of this process.
  HANDLE handed = nullptr;
  // SYNCHRONIZE is all that waiting needs. TRUE makes the duplicate inheritable, without which the
  // handle list in start would be refused.
  if (!DuplicateHandle(GetCurrentProcess(), installer, GetCurrentProcess(), &handed, SYNCHRONIZE,
                       TRUE, 0)) {
    return failed(systemMessage(GetLastError()));
  }
  // Closes only this process's duplicate on return; the child holds its own.
  const UniqueHandle ownCopy(handed);
  // An inherited handle keeps its numeric value in the child, so plain decimal text is enough:
  // 0x1A4 travels as "420" and is read back as 0x1A4.
  std::vector<std::string> arguments{kRestartAfterInstall,
                                     std::to_string(reinterpret_cast<std::uintptr_t>(handed)),
                                     narrow(plan.program.wstring())};
  arguments.insert(arguments.end(), plan.arguments.begin(), plan.arguments.end());
  const auto started =
      start(copy, widen(windowsCommandLine(narrow(copy.wstring()), arguments)), handed, folder);
  if (!started) return failed(started.error());
  return success();
}

std::optional<int> restartAfterInstall(int argc, wchar_t** argv) {
  // The count is tested first, so argv[1] to argv[3] exist wherever they are read below. Nothing
  // returned means an ordinary start.
  if (argc < 4 || narrow(argv[1]) != kRestartAfterInstall) return std::nullopt;
  const UniqueHandle installer(
      reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::wcstoull(argv[2], nullptr, 10))));
  // However the installer ended, the application comes back: the new version, or the
  // old one when the installation failed or was cancelled.
  if (WaitForSingleObject(installer.get(), INFINITE) == WAIT_FAILED) {
    std::cerr << "Orvalen Studio: auf das Installationsprogramm kann nicht gewartet werden: "
              << systemMessage(GetLastError()) << "\n";
  }
  const fs::path program(argv[3]);
  std::vector<std::string> arguments;
  for (int i = 4; i < argc; ++i) arguments.push_back(narrow(argv[i]));
  const auto started =
      start(program, widen(windowsCommandLine(narrow(program.wstring()), arguments)), nullptr,
            program.parent_path());
  if (!started) {
    std::cerr << "Orvalen Studio: Neustart nach dem Update fehlgeschlagen: " << started.error()
              << "\n";
    return 1;
  }
  return 0;
}

}  // namespace orvalen::win32
