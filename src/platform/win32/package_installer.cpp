#include "platform/package_installer.hpp"

#include <windows.h>

#include <shellapi.h>  // needs windows.h first

#include <filesystem>

#include "services/package_kind.hpp"
#include "services/updater_paths.hpp"
#include "services/updater_workdir.hpp"
#include "services/zip_extract.hpp"

namespace orvalen {
namespace fs = std::filesystem;
namespace {

std::wstring wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) {
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                        length);
  }
  return text;
}

// %SYSTEMROOT%\System32\msiexec.exe, or the bare name for the shell to look up.
std::wstring msiexecProgram() {
  const DWORD size = GetEnvironmentVariableW(L"SYSTEMROOT", nullptr, 0);
  if (size == 0) return L"msiexec.exe";
  std::wstring root(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(L"SYSTEMROOT", root.data(), size);
  if (length == 0 || length >= size) return L"msiexec.exe";
  root.resize(length);
  return root + L"\\System32\\msiexec.exe";
}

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
  const auto folder = createWorkingFolder(request.appName, request.version);
  if (!folder) return Answer::failure(folder.error());
  const auto installer = placeInstaller(package, *kind, request, folder.value());
  if (!installer) return Answer::failure(installer.error());

  const Installer& placed = installer.value();
  const std::vector<std::string> parameters =
      placed.msi ? msiParameters(request.installMode, utf8Text(placed.path),
                                 request.forwardedArguments, request.installerArguments)
                 : nsisParameters(request.installMode, request.forwardedArguments,
                                  request.installerArguments);
  const std::wstring program = placed.msi ? msiexecProgram() : placed.path.wstring();
  const std::wstring line = wide(joinParameters(parameters));

  // No owner window, the verb "open", no working folder, shown normally.
  const HINSTANCE started =
      ShellExecuteW(nullptr, L"open", program.c_str(), line.c_str(), nullptr, SW_SHOW);
  // Values up to 32 are error codes. Then nothing was started and the application
  // must keep running, so the user learns why instead of losing the window for good.
  if (reinterpret_cast<INT_PTR>(started) <= 32) {
    return Answer::failure("Das Installationsprogramm ließ sich nicht starten (Fehler " +
                           std::to_string(reinterpret_cast<INT_PTR>(started)) + ").");
  }
  // The pre-exit clean-up runs inside, then the application ends with exit code 0.
  application.exit(0);
  return InstallOutcome::ApplicationEnding;
}

}  // namespace orvalen
