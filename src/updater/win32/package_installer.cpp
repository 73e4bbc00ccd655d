#include "updater/package_installer.hpp"

#include <filesystem>
#include <iostream>

#include "updater/package_kind.hpp"
#include "updater/updater_paths.hpp"
#include "updater/updater_workdir.hpp"
#include "updater/win32/installer_start.hpp"
#include "updater/win32/restart_after_install.hpp"
#include "updater/zip_extract.hpp"

namespace orvalen {
namespace fs = std::filesystem;
namespace {

struct Installer {
  fs::path path;
  bool msi = false;
};

// Places the installer in the working folder: the package itself, or the first
// .exe or .msi that its archive holds.
// Only the installer of this copy's own kind is ever started.
Result<Installer> placeInstaller(const VerifiedPackage& package, PackageKind kind,
                                 const InstallRequest& request) {
  using Answer = Result<Installer>;
  const bool msi = request.packageKind == "msi";
  if (kind == PackageKind::Zip) {
    // Signed by the publisher by now: read whole, for the archive reader.
    const std::string archive = ORVALEN_TRY(readWholeFile(package.file));
    ORVALEN_TRY(extractZip(archive, package.folder));
    const auto found = findInstaller(package.folder, {msi ? "msi" : "exe"});
    if (!found)
      return Answer::failure(ErrorKind::InvalidData,
                             "Das Update-Archiv enthält kein Installationsprogramm.");
    return Installer{*found, msi};
  }
  if ((kind == PackageKind::Msi) != msi) {
    return Answer::failure(
        ErrorKind::Refused,
        "Das Update ist kein Installationsprogramm der Art dieser Installation.");
  }
  const fs::path file = package.folder / pathFromUtf8(request.appName + "-" + request.version +
                                                      "-installer" + (msi ? ".msi" : ".exe"));
  ORVALEN_TRY(renameFile(package.file, file));

  return Installer{file, msi};
}

}  // namespace

Result<InstallOutcome> installPackage(const VerifiedPackage& package, const InstallRequest& request,
                                      ApplicationControl& application) {
  using Answer = Result<InstallOutcome>;
  const std::string start = ORVALEN_TRY(readFileStart(package.file, 8));
  const auto kind = recognisePackage(start);
  if (!kind || kind == PackageKind::Deb) {
    return Answer::failure(ErrorKind::InvalidData,
                           "Das heruntergeladene Update ist kein bekanntes Paket.");
  }
  const Installer placed = ORVALEN_TRY(placeInstaller(package, *kind, request));
  const win32::UniqueHandle installer =
      ORVALEN_TRY(win32::startInstaller(win32::installerLaunch(placed.path, placed.msi, request)));
  // The installer is running: the application ends whatever follows, and comes back
  // through its waiting copy.
  const fs::path running = win32::runningExecutable();
  const win32::RestartPlan plan{
      request.restartWaiter.empty() ? running : pathFromUtf8(request.restartWaiter),
      request.restartProgram.empty() ? running : pathFromUtf8(request.restartProgram),
      request.forwardedArguments};
  const Status restart =
      installer ? win32::startRestartAfterInstall(installer.get(), package.folder, plan)
                : Status::failure(ErrorKind::Io,
                                  "Orvalen Studio startet nach dem Update nicht von selbst.");
  if (!restart) std::cerr << restart.error() << "\n";
  // The pre-exit clean-up runs inside, then the application ends with exit code 0.
  application.exit(0);
  return InstallOutcome::ApplicationEnding;
}

}  // namespace orvalen
