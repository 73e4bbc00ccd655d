/*
 * Recognises a downloaded package from its bytes, places its installer in a working folder, starts
 * it and then ends the application. The order matters: the exit comes last, so a failure in any
 * earlier step returns an error while the application is still running. The installer stays in the
 * folder, since it is started from there and outlives this call.
 */
#include "updater/package_installer.hpp"

#include <filesystem>

#include "updater/package_kind.hpp"
#include "updater/updater_paths.hpp"
#include "updater/updater_workdir.hpp"
#include "updater/win32/installer_start.hpp"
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
Result<Installer> placeInstaller(std::string_view package, PackageKind kind,
                                 const InstallRequest& request, const fs::path& folder) {
  using Answer = Result<Installer>;
  if (kind == PackageKind::Zip) {
    // The whole archive is unpacked before an installer is looked for, so a refused entry anywhere
    // in it means that nothing is started.
    if (const Status extracted = extractZip(package, folder); !extracted) {
      return Answer::failure(extracted.error());
    }
    const auto found = findInstaller(folder, {"exe", "msi"});
    if (!found) return Answer::failure("Das Update-Archiv enthält kein Installationsprogramm.");
    return Installer{*found, found->extension() == L".msi"};
  }
  // Archives have returned above and the caller turns away Deb, so what is not an MSI is written
  // as a program, for instance "Orvalen Studio-0.2.0-installer.exe".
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
  if (!kind || kind == PackageKind::Deb) {
    return Answer::failure("Das heruntergeladene Update ist kein bekanntes Paket.");
  }
  ORVALEN_TRY(const auto folder, createWorkingFolder(request.appName, request.version));
  ORVALEN_TRY(const Installer placed, placeInstaller(package, *kind, request, folder));
  ORVALEN_CHECK(win32::startInstaller(win32::installerLaunch(placed.path, placed.msi, request)));
  // The pre-exit clean-up runs inside, then the application ends with exit code 0.
  application.exit(0);
  // Reached only if exit returns, as it does with a control that merely records the call.
  return InstallOutcome::ApplicationEnding;
}

}  // namespace orvalen
