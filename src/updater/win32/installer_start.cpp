/*
 * Turns an installer file and an install request into a program with one parameter line, and hands
 * both to the Windows shell. Building the launch and starting it are separate steps, so the
 * command line is settled before anything runs. Only the start reports failure; without a usable
 * SYSTEMROOT the launch falls back to the bare name msiexec.exe.
 */
#include "updater/win32/installer_start.hpp"

#include <windows.h>

#include <shellapi.h>  // needs windows.h first

#include "platform/win32/system_text.hpp"
#include "updater/updater_paths.hpp"
#include "updater/windows_installer_args.hpp"

namespace orvalen::win32 {

std::wstring msiexecProgram() {
  const DWORD size = GetEnvironmentVariableW(L"SYSTEMROOT", nullptr, 0);
  if (size == 0) return L"msiexec.exe";
  // The size asked for counts the terminating null, the length returned on success does not:
  // "C:\Windows" gives 11, then 10. A length of `size` or more means the variable grew in between.
  std::wstring root(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(L"SYSTEMROOT", root.data(), size);
  if (length == 0 || length >= size) return L"msiexec.exe";
  root.resize(length);
  return root + L"\\System32\\msiexec.exe";
}

InstallerLaunch installerLaunch(const std::filesystem::path& installer, bool msi,
                                const InstallRequest& request) {
  const std::vector<std::string> parameters =
      msi ? msiParameters(request.installMode, utf8Text(installer), request.forwardedArguments,
                          request.installerArguments)
          : nsisParameters(request.installMode, request.forwardedArguments,
                           request.installerArguments);
  return {msi ? msiexecProgram() : installer.wstring(), widen(joinParameters(parameters))};
}

Status startInstaller(const InstallerLaunch& launch) {
  const HINSTANCE started = ShellExecuteW(nullptr, L"open", launch.program.c_str(),
                                          launch.parameters.c_str(), nullptr, SW_SHOW);
  // Values up to 32 are error codes: nothing was started. The application then keeps
  // running, so the user learns why instead of losing the window for good.
  const auto code = reinterpret_cast<INT_PTR>(started);
  if (code <= 32) {
    return Status::failure("Das Installationsprogramm ließ sich nicht starten (Fehler " +
                           std::to_string(code) + ").");
  }
  return success();
}

}  // namespace orvalen::win32
