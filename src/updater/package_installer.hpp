#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "process/application_control.hpp"
#include "updater/verified_download.hpp"
#include "updater/windows_installer_args.hpp"

namespace orvalen {

// What installing a verified package needs besides its bytes.
struct InstallRequest {
  std::string appName{};  // with `version`, names the working folder and the package file
  std::string version{};
  std::vector<std::string> forwardedArguments{};   // the running copy's arguments, program excluded
  InstallMode installMode = InstallMode::Passive;  // Windows
  std::vector<std::string> installerArguments{};   // Windows: added to the installer's
  std::string installCommand{};  // POSIX: split on blanks, the package path appended
  std::string packageKind{};     // this copy's, which the signature has confirmed
  // Windows: the program started again once the installer has ended, and the one whose
  // copy waits for that; both the running one when empty.
  std::string restartProgram{};
  std::string restartWaiter{};
};

enum class InstallOutcome {
  Installed,          // the package is installed; the application keeps running
  ApplicationEnding,  // the installer was started and the application is ending: no answer
};

// Recognises the verified package by its first bytes, places its installer in the
// package's working folder (renamed, or extracted from its archive) and installs it
// the platform's way: on Linux a Debian package through the install command, waited
// for; on Windows the NSIS or MSI installer of this copy's kind started through the
// shell, with a copy of the program that starts the application again once the
// installer has ended, after which the application ends.
Result<InstallOutcome> installPackage(const VerifiedPackage& package, const InstallRequest& request,
                                      ApplicationControl& application);

}  // namespace orvalen
