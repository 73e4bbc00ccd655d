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

Result<UniqueHandle> startInstaller(const InstallerLaunch& launch) {
  SHELLEXECUTEINFOW start{};
  start.cbSize = sizeof start;
  // The process comes back for the restart to wait on; no error box of the shell's.
  start.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  start.lpVerb = L"open";
  start.lpFile = launch.program.c_str();
  start.lpParameters = launch.parameters.c_str();
  start.nShow = SW_SHOW;
  // Values up to 32 are error codes: nothing was started. The application then keeps
  // running, so the user learns why instead of losing the window for good.
  if (!ShellExecuteExW(&start)) {
    const auto code = reinterpret_cast<INT_PTR>(start.hInstApp);
    return Result<UniqueHandle>::failure(
        ErrorKind::Io, "Das Installationsprogramm ließ sich nicht starten (Fehler " +
                           std::to_string(code > 32 ? static_cast<INT_PTR>(GetLastError()) : code) +
                           ").");
  }
  return UniqueHandle(start.hProcess);
}

}  // namespace orvalen::win32
