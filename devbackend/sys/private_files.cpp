/*
 * Creates folders and files that group and others cannot enter, and takes those rights away from
 * what already exists. The restrictive mode is passed to mkdir and open themselves, so a new entry
 * does not start out wider, and each public function then ends in narrow() for entries that were
 * there before. Failures come back as ErrorKind::Io.
 */
#include "sys/private_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "sys/unique_fd.hpp"

namespace sorterra {
namespace {

using orvalen::ErrorKind;
using orvalen::Status;

constexpr mode_t kPrivateDir = 0700;
constexpr mode_t kPrivateFile = 0600;
constexpr mode_t kOthersBits = 077;

// errno is read where failed() is called, so call it right after the failing system call or pass
// the number.
Status failed(const std::string& what, const std::filesystem::path& path, int error = errno) {
  return Status::failure(ErrorKind::Io, what + " " + path.string() + ": " + std::strerror(error));
}

// Takes the group and others bits away from a file or folder of this user.
Status narrow(const std::filesystem::path& path, mode_t wanted) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return orvalen::success();
    return failed("Rechte nicht lesbar:", path);
  }
  // chmod would change a link's target, so a link is left as it is. 0644 & 077 leaves 044 and goes
  // on; 0500 leaves 0 and stays.
  if (S_ISLNK(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & kOthersBits) == 0) {
    return orvalen::success();
  }
  if (S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0) return orvalen::success();
  if (::chmod(path.c_str(), wanted) != 0) return failed("Rechte nicht einschränkbar:", path);
  return orvalen::success();
}

}  // namespace

Status makePrivateDir(const std::filesystem::path& dir) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(dir, error).lexically_normal();
  if (error) return failed("Verzeichnis nicht auffindbar:", dir, error.value());
  std::vector<std::filesystem::path> missing;
  // Climbs to the first existing ancestor, deepest folder first: with only /a there, /a/b/c gives
  // /a/b/c, /a/b, which the next loop creates in reverse.
  for (std::filesystem::path at = absolute; !at.empty() && !std::filesystem::exists(at, error);
       at = at.parent_path()) {
    missing.push_back(at);
    if (at == at.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // EEXIST is expected when another process was faster, or when a path ending in a slash was
    // listed twice.
    if (::mkdir(it->c_str(), kPrivateDir) != 0 && errno != EEXIST) {
      return failed("Verzeichnis nicht anlegbar:", *it);
    }
  }
  if (!std::filesystem::is_directory(absolute, error)) {
    return failed("Kein Verzeichnis:", absolute, ENOTDIR);
  }
  // mkdir leaves out what the umask forbids, and an older folder may be open to others.
  return narrow(absolute, kPrivateDir);
}

Status makePrivateFile(const std::filesystem::path& file) {
  // Without O_TRUNC an existing file keeps its content; O_NOFOLLOW makes a symbolic link an error.
  const UniqueFd fd(
      ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kPrivateFile));
  if (!fd.valid()) return failed("Datei nicht anlegbar:", file);
  return narrow(file, kPrivateFile);
}

Status narrowToPrivate(const std::filesystem::path& file) {
  return narrow(file, kPrivateFile);
}

}  // namespace sorterra
