/*
 * Installs a downloaded update by running the configured command on a Debian package.
 * installPackage recognises the kind from the package's bytes, turns away Windows installers and
 * puts the .deb into a working folder, either written directly or unpacked from an archive. The
 * path of that file becomes the command's last argument, and runAndWait blocks until the command
 * ends. Only exit status 0 counts as installed; a failing step returns its error text at once.
 */
#include "platform/package_installer.hpp"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "services/package_kind.hpp"
#include "services/updater_paths.hpp"
#include "services/updater_workdir.hpp"
#include "services/zip_extract.hpp"

extern char** environ;

namespace orvalen {
namespace fs = std::filesystem;
namespace {

// Runs of blanks and tabs separate words, so " a  b" gives "a" and "b". Quotes have no special
// meaning, so no word can contain a blank.
std::vector<std::string> splitOnBlanks(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while ((start = text.find_first_not_of(" \t", start)) != std::string_view::npos) {
    const std::size_t end = text.find_first_of(" \t", start);
    // For a last word with nothing behind it end is npos: substr cuts the oversized length to what
    // is left, and the next search from npos ends the loop.
    words.emplace_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

// Pairs init with destroy on every way out of runAndWait. Copying is off because two destructors
// would then release the same actions.
class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// Runs the command without a shell, so a path with blanks stays one argument, and
// waits for it.
Status runAndWait(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  // The pointers lead into the strings of command, which must stay unchanged until the spawn call
  // returns.
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  SpawnActions actions;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // The installer has no business with the host's sockets and pipes.
  posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
#endif
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, argv[0], actions.get(), nullptr, argv.data(), environ);
  // posix_spawnp returns the error number itself, so the message is built from started and not
  // from errno.
  if (started != 0) {
    return Status::failure(
        "Der Installationsbefehl \"" + command[0] +
        "\" ließ sich nicht starten: " + std::generic_category().message(started) + ".");
  }
  int status = 0;
  pid_t waited = 0;
  // A signal can interrupt the wait before the child has ended, so EINTR means trying again.
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) {
    return Status::failure("Auf den Installationsbefehl ließ sich nicht warten: " +
                           std::generic_category().message(errno) + ".");
  }
  // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is asked first.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return success();
  if (WIFSIGNALED(status)) {
    return Status::failure("Die Installation wurde durch Signal " +
                           std::to_string(WTERMSIG(status)) + " abgebrochen.");
  }
  return Status::failure("Die Installation ist fehlgeschlagen (Exit-Status " +
                         std::to_string(WEXITSTATUS(status)) + ").");
}

}  // namespace

Result<InstallOutcome> installPackage(std::string_view package, const InstallRequest& request,
                                      ApplicationControl&) {
  using Answer = Result<InstallOutcome>;
  const auto kind = recognisePackage(package);
  if (!kind) return Answer::failure("Das heruntergeladene Update ist kein bekanntes Paket.");
  if (kind == PackageKind::Nsis || kind == PackageKind::Msi) {
    return Answer::failure(
        "Das Update ist ein Windows-Installationsprogramm und lässt sich hier nicht installieren.");
  }
  std::vector<std::string> command = splitOnBlanks(request.installCommand);
  // Without this check the package path appended below would become argv[0] and be started as the
  // program.
  if (command.empty()) return Answer::failure("Es ist kein Installationsbefehl eingerichtet.");

  const auto folder = createWorkingFolder(request.appName, request.version);
  if (!folder) return Answer::failure(folder.error());
  fs::path debian;
  if (kind == PackageKind::Zip) {
    if (const Status extracted = extractZip(package, folder.value()); !extracted) {
      return Answer::failure(extracted.error());
    }
    const auto found = findInstaller(folder.value(), {"deb"});
    if (!found) return Answer::failure("Das Update-Archiv enthält kein Debian-Paket.");
    debian = *found;
  } else {
    debian =
        folder.value() / pathFromUtf8(request.appName + "-" + request.version + "-installer.deb");
    if (const Status written = writeWholeFile(debian, package); !written) {
      return Answer::failure(written.error());
    }
  }

  // Added after the splitting, so a file name such as "Orvalen Studio-1.2.0-installer.deb" remains
  // one argument.
  command.push_back(debian.string());
  if (const Status installed = runAndWait(command); !installed) {
    return Answer::failure(installed.error());
  }
  return InstallOutcome::Installed;
}

}  // namespace orvalen
