/*
 * Turns a downloaded package into a running installer and then ends the application. The bytes are
 * identified first, then placed as an installer in a working folder and started from there. Each
 * step returns its failure at once, so the application is told to exit only after an installer has
 * been started; on an error it keeps running.
 */
#include "platform/package_installer.hpp"

#include <filesystem>

#include "platform/win32/installer_start.hpp"
#include "services/package_kind.hpp"
#include "services/updater_paths.hpp"
#include "services/updater_workdir.hpp"
#include "services/zip_extract.hpp"

namespace orvalen {
namespace fs = std::filesystem;
namespace {

struct Installer {
  fs::path path;
  bool msi = false;
};

// Places the installer in the working folder: the package itself, or the first
// .exe or .msi that its archive holds.
Result<Installer> placeInstaller(std::string_view package, PackageKind kind,
                                 const InstallRequest& request, const fs::path& folder) {
  using Answer = Result<Installer>;
  if (kind == PackageKind::Zip) {
    if (const Status extracted = extractZip(package, folder); !extracted) {
      return Answer::failure(extracted.error());
    }
    const auto found = findInstaller(folder, {"exe", "msi"});
    if (!found) return Answer::failure("Das Update-Archiv enthält kein Installationsprogramm.");
    return Installer{*found, found->extension() == L".msi"};
  }
  // Whatever is not Msi is named .exe here; the caller has already turned Deb away. App name
  // Studio and version 1.2.0 give Studio-1.2.0-installer.msi for an MSI package.
  const bool msi = kind == PackageKind::Msi;
  const fs::path file = folder / pathFromUtf8(request.appName + "-" + request.version +
                                              "-installer" + (msi ? ".msi" : ".exe"));
  if (const Status written = writeWholeFile(file, package); !written) {
    return Answer::failure(written.error());
  }
  return Installer{file, msi};
}

}  // namespace

Result<InstallOutcome> installPackage(std::string_view package, const InstallRequest& request,
                                      ApplicationControl& application) {
  using Answer = Result<InstallOutcome>;
  const auto kind = recognisePackage(package);
  // A Debian package is recognised but cannot be installed on Windows, so it gets the same answer
  // as unknown bytes, before a working folder is created.
  if (!kind || kind == PackageKind::Deb) {
    return Answer::failure("Das heruntergeladene Update ist kein bekanntes Paket.");
  }
  const auto folder = createWorkingFolder(request.appName, request.version);
  if (!folder) return Answer::failure(folder.error());
  const auto installer = placeInstaller(package, *kind, request, folder.value());
  if (!installer) return Answer::failure(installer.error());

  const Installer& placed = installer.value();
  // The installer must be started first: after the exit nobody would be left to start it or to
  // report the failure.
  if (const Status started =
          win32::startInstaller(win32::installerLaunch(placed.path, placed.msi, request));
      !started) {
    return Answer::failure(started.error());
  }
  // The pre-exit clean-up runs inside, then the application ends with exit code 0.
  application.exit(0);
  return InstallOutcome::ApplicationEnding;
}

}  // namespace orvalen
