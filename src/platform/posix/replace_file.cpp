/*
 * Replaces a file's contents through a temporary file beside it: write, sync, close, then rename
 * over the target. Up to the rename the old file stays untouched, and on failure the guard object
 * deletes the temporary one. The order matters, as the rename must only publish data that has
 * reached the disk.
 */
#include "platform/replace_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace orvalen {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, so that a failing close (which can report a lost write) is seen.
  bool close() {
    // Forgotten before the call, so the destructor doesn't close the number again even if this
    // close fails.
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& path() const { return path_; }
  // After the rename the path must no longer be unlinked; an empty one tells the destructor so.
  void keep() { path_.clear(); }

 private:
  std::string path_;
};

Status failure(const char* step, int error) {
  return Status::failure(ErrorKind::Io, std::string(step) + " (" + std::strerror(error) + ")");
}

// Repeats after short writes and signals until nothing is left; on false, errno tells the caller
// why.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

Status replaceFile(const std::filesystem::path& target, std::string_view contents) {
  std::string pattern = target.string() + ".XXXXXX.tmp";
  // mkostemps fills in the six X in place and needs the length of what follows them: 4 for ".tmp".
  // "a.json" may become "a.json.Ab12Cd.tmp". Being in the target's folder keeps the rename within
  // one file system.
  FileDescriptor file(::mkostemps(pattern.data(), 4, O_CLOEXEC));
  if (file.get() < 0) return failure("Die Zwischendatei konnte nicht angelegt werden", errno);
  // Created only after mkostemps succeeded, when the pattern holds the real name.
  TemporaryFile temporary(pattern);

  if (!writeAll(file.get(), contents)) {
    return failure("Die Zwischendatei konnte nicht geschrieben werden", errno);
  }
  if (::fsync(file.get()) != 0) {
    return failure("Die Zwischendatei konnte nicht auf die Platte geschrieben werden", errno);
  }
  if (!file.close()) return failure("Die Zwischendatei konnte nicht geschlossen werden", errno);
  if (::rename(temporary.path().c_str(), target.c_str()) != 0) {
    return failure("Die Datei konnte nicht ersetzt werden", errno);
  }
  temporary.keep();

  // Makes the rename itself durable; the new file is in place either way.
  FileDescriptor folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A folder that can't be opened is no failure, since the file has already been replaced.
  if (folder.get() >= 0) ::fsync(folder.get());
  return success();
}

}  // namespace orvalen
