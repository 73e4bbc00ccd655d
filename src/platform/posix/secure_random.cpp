#include "platform/secure_random.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace orvalen {

Status secureRandomBytes(std::span<std::uint8_t> bytes) {
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // Requests above 256 bytes may come back short or be interrupted by a signal.
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Status::failure(
          ErrorKind::Unavailable,
          std::string("Der Zufallsgenerator des Systems versagte: ") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
  return success();
}

}  // namespace orvalen
