/*
 * Creates folders and files for one user and takes group and other permissions away from existing
 * ones. The create functions both end in `narrow`, because a mode given at creation does not
 * change something that was already there. Errors become exceptions through `fail`, which reads
 * `errno` and so has to run right after the failing call.
 */
#include "sys/private_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "sys/unique_fd.hpp"

namespace sorterra {
namespace {

constexpr mode_t kPrivateDir = 0700;
constexpr mode_t kPrivateFile = 0600;
constexpr mode_t kOthersBits = 077;

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
  throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

// Takes the group and others bits away from a file or folder of this user.
void narrow(const std::filesystem::path& path, mode_t wanted) {
  // `lstat` looks at a link itself, so links are left alone; `chmod` would follow them. Mode 0644
  // has 044 in common with 077 and is changed, while 0600 has nothing in common and is kept.
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return;
    fail("Rechte nicht lesbar:", path);
  }
  if (S_ISLNK(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & kOthersBits) == 0) {
    return;
  }
  if (S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0) return;
  if (::chmod(path.c_str(), wanted) != 0) fail("Rechte nicht einschränkbar:", path);
}

}  // namespace

void makePrivateDir(const std::filesystem::path& dir) {
  const std::filesystem::path absolute = std::filesystem::absolute(dir).lexically_normal();
  std::vector<std::filesystem::path> missing;
  for (std::filesystem::path at = absolute; !at.empty() && !std::filesystem::exists(at);
       at = at.parent_path()) {
    missing.push_back(at);
    // The root is its own parent, so without this the loop would not end there.
    if (at == at.parent_path()) break;
  }
  // The list runs from the deepest folder upwards, so it is walked backwards to make parents
  // first. EEXIST is accepted because another process may have been faster, and because "/x/y/" is
  // listed both with and without its last slash.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), kPrivateDir) != 0 && errno != EEXIST) {
      fail("Verzeichnis nicht anlegbar:", *it);
    }
  }
  if (!std::filesystem::is_directory(absolute)) {
    // `is_directory` returning false sets no `errno`, and `fail` needs one for its text.
    errno = ENOTDIR;
    fail("Kein Verzeichnis:", absolute);
  }
  // mkdir leaves out what the umask forbids, and an older folder may be open to others.
  narrow(absolute, kPrivateDir);
}

void makePrivateFile(const std::filesystem::path& file) {
  // Without O_TRUNC existing content stays, and O_NOFOLLOW makes the call fail if `file` is a
  // symbolic link.
  const UniqueFd fd(
      ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kPrivateFile));
  if (!fd.valid()) fail("Datei nicht anlegbar:", file);
  narrow(file, kPrivateFile);
}

void narrowToPrivate(const std::filesystem::path& file) {
  narrow(file, kPrivateFile);
}

}  // namespace sorterra
