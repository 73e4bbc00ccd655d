/*
 * Fills the caller's span from the system's random generator, piece by piece; an empty span
 * succeeds without a call.
 */
#include "platform/secure_random.hpp"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <climits>

namespace orvalen {

Status secureRandomBytes(std::span<std::uint8_t> bytes) {
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // The API takes a 32-bit count, so a longer span needs several rounds.
    const auto chunk = static_cast<ULONG>(std::min<std::size_t>(bytes.size() - filled, ULONG_MAX));
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes.data() + filled, chunk,
                                        BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
      return Status::failure(ErrorKind::Unavailable, "Der Zufallsgenerator des Systems versagte.");
    }
    filled += chunk;
  }
  return success();
}

}  // namespace orvalen
