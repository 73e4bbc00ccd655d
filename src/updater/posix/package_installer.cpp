/*
 * Installs a downloaded Debian package by running the configured command on it and waiting for the
 * result. The first bytes of the file decide the path: an archive is extracted and searched for a
 * .deb, a bare package is renamed to one, and anything else is refused. Both paths end in a single
 * file path, which becomes the command's last argument. The application is left running.
 */
#include "updater/package_installer.hpp"

#include <filesystem>

#include "platform/child_process.hpp"
#include "updater/package_kind.hpp"
#include "updater/updater_paths.hpp"
#include "updater/updater_workdir.hpp"
#include "updater/zip_extract.hpp"

namespace orvalen {
namespace fs = std::filesystem;
namespace {

// Knows no quoting or escapes: a quotation mark is an ordinary character, so a configured argument
// cannot contain a blank. Text of blanks alone gives an empty list.
std::vector<std::string> splitOnBlanks(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while ((start = text.find_first_not_of(" \t", start)) != std::string_view::npos) {
    const std::size_t end = text.find_first_of(" \t", start);
    // For the last word `end` is npos; substr cuts the length to what is left, and the next search
    // from npos finds nothing and ends the loop.
    words.emplace_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

// Runs the command without a shell, so a path with blanks stays one argument, and
// waits for it.
Status runAndWait(const std::vector<std::string>& command) {
  // Needs at least the program name in `command`; installPackage refuses an empty command before
  // it gets here.
  auto child = ChildProcess::spawn(command[0], {command.begin() + 1, command.end()});
  if (!child) {
    return Failure{child.kind(), "Der Installationsbefehl \"" + command[0] +
                                     "\" ließ sich nicht starten: " + child.error() + "."};
  }
  const auto ended = child.value().wait();
  if (!ended) {
    return Failure{ErrorKind::Internal,
                   "Auf den Installationsbefehl ließ sich nicht warten: " + ended.error() + "."};
  }
  // Looked at before the exit status, so that a command killed by a signal is not judged by its
  // code.
  if (ended.value().signal != 0) {
    return Failure{ErrorKind::Cancelled, "Die Installation wurde durch Signal " +
                                             std::to_string(ended.value().signal) +
                                             " abgebrochen."};
  }
  if (ended.value().code == 0) return success();
  return Failure{ErrorKind::Refused, "Die Installation ist fehlgeschlagen (Exit-Status " +
                                         std::to_string(ended.value().code) + ")."};
}

}  // namespace

Result<InstallOutcome> installPackage(const VerifiedPackage& package, const InstallRequest& request,
                                      ApplicationControl&) {
  using Answer = Result<InstallOutcome>;
  // Eight bytes are enough, as the longest signatures recognisePackage compares are eight bytes
  // long.
  const std::string start = ORVALEN_TRY(readFileStart(package.file, 8));
  const auto kind = recognisePackage(start);
  if (!kind)
    return Answer::failure(ErrorKind::InvalidData,
                           "Das heruntergeladene Update ist kein bekanntes Paket.");
  if (kind == PackageKind::Nsis || kind == PackageKind::Msi) {
    return Answer::failure(
        ErrorKind::Refused,
        "Das Update ist ein Windows-Installationsprogramm und lässt sich hier nicht installieren.");
  }
  // Settled before the package is touched, so a missing command leaves the folder as the download
  // left it.
  std::vector<std::string> command = splitOnBlanks(request.installCommand);
  if (command.empty())
    return Answer::failure(ErrorKind::Unavailable, "Es ist kein Installationsbefehl eingerichtet.");

  fs::path debian;
  if (kind == PackageKind::Zip) {
    // Signed by the publisher by now: read whole, for the archive reader.
    const std::string archive = ORVALEN_TRY(readWholeFile(package.file));
    ORVALEN_TRY(extractZip(archive, package.folder));
    const auto found = findInstaller(package.folder, {"deb"});
    if (!found)
      return Answer::failure(ErrorKind::InvalidData,
                             "Das Update-Archiv enthält kein Debian-Paket.");
    debian = *found;
  } else {
    // From here the kind can only be Deb. The new name gives the file its .deb ending, for example
    // "Orvalen Studio-0.2.0-installer.deb".
    debian =
        package.folder / pathFromUtf8(request.appName + "-" + request.version + "-installer.deb");
    ORVALEN_TRY(renameFile(package.file, debian));
  }

  // Added after the splitting, so blanks in the path do not break it into several arguments.
  command.push_back(debian.string());
  ORVALEN_TRY(runAndWait(command));
  return InstallOutcome::Installed;
}

}  // namespace orvalen
