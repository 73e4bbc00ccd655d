/*
 * Opens the file once, checks through the descriptor that it is a regular file, and feeds it piece
 * by piece to libsodium's incremental SHA-256. Every way out after the open closes the descriptor
 * through ReadDescriptor, and system errors other than a refused link become results in ioFailure.
 */
#include "platform/file_digest.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace orvalen {
namespace {

class ReadDescriptor {
 public:
  explicit ReadDescriptor(int fd) : fd_(fd) {}
  ~ReadDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadDescriptor(const ReadDescriptor&) = delete;
  ReadDescriptor& operator=(const ReadDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

Result<std::string> ioFailure(int error) {
  const ErrorKind kind = error == ENOENT || error == ENOTDIR ? ErrorKind::NotFound : ErrorKind::Io;
  return Result<std::string>::failure(
      kind, std::string("Die Datei konnte nicht gelesen werden (") + std::strerror(error) + ")");
}

}  // namespace

Result<std::string> fileDigest(const std::filesystem::path& file, const std::atomic<bool>* stop) {
  // May be called repeatedly: it returns 1 when the library is already set up, so only a negative
  // value is a failure.
  if (sodium_init() < 0) {
    return Result<std::string>::failure(ErrorKind::Internal, "libsodium ließ sich nicht starten.");
  }
  // O_NONBLOCK: a FIFO put in the file's place must not hold the reader forever.
  ReadDescriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a link.
    if (errno == ELOOP) {
      return Result<std::string>::failure(ErrorKind::InvalidData,
                                          "Die Datei ist eine Verknüpfung.");
    }
    return ioFailure(errno);
  }
  struct stat status {};
  // Asks about the open descriptor, not the path, so the file checked is the file read even if the
  // path is replaced meanwhile.
  if (::fstat(fd.get(), &status) != 0) return ioFailure(errno);
  if (!S_ISREG(status.st_mode)) {
    return Result<std::string>::failure(ErrorKind::InvalidData, "Das ist keine gewöhnliche Datei.");
  }
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  std::array<unsigned char, 256 * 1024> buffer{};
  for (;;) {
    // Looked at before each read, so a stop waits for at most one piece of 256 KiB.
    if (stop != nullptr && stop->load()) {
      return Result<std::string>::failure(ErrorKind::Cancelled, "Abgebrochen.");
    }
    const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return ioFailure(errno);
    }
    if (got == 0) break;
    crypto_hash_sha256_update(&state, buffer.data(), static_cast<unsigned long long>(got));
  }
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256_final(&state, digest.data());
  // 32 digest bytes give 64 digits, and sodium_bin2hex also writes a closing NUL: 65 characters,
  // of which pop_back drops the last.
  std::string hex(digest.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
  hex.pop_back();
  return hex;
}

}  // namespace orvalen
