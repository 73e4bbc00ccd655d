#pragma once

#include <filesystem>
#include <string>

#include "core/result.hpp"
#include "platform/win32/unique_handle.hpp"
#include "updater/package_installer.hpp"

namespace orvalen::win32 {

// The program that the shell starts for an installer and its parameters, as one line.
struct InstallerLaunch {
  std::wstring program;
  std::wstring parameters;
};

// An NSIS installer is started itself with its switches; an MSI through msiexec.
InstallerLaunch installerLaunch(const std::filesystem::path& installer, bool msi,
                                const InstallRequest& request);

// %SYSTEMROOT%\System32\msiexec.exe, or the bare name for the shell to look up when
// SYSTEMROOT is not set.
std::wstring msiexecProgram();

// Asks the Windows shell to start the installer: no owner window, the verb "open", no
// working folder, shown normally, elevated where the installer asks for it. Answers the
// installer's process (for waiting on it; none when the shell handed the start on
// elsewhere); fails when the shell started nothing. It does not wait for the installer.
Result<UniqueHandle> startInstaller(const InstallerLaunch& launch);

}  // namespace orvalen::win32
