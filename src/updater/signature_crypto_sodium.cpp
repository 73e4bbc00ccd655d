/*
 * Answers the hash and the signature check with libsodium, whose start ready() reports as a
 * Status. Messages are passed as pointer and length, so zero bytes inside them count.
 */
#include <sodium.h>

#include "updater/signature_crypto.hpp"

namespace orvalen::signature_crypto {

Status ready() {
  // sodium_init answers 1 when an earlier call did the work.
  if (sodium_init() < 0) return Status::failure("libsodium ließ sich nicht starten.");
  return success();
}

std::array<std::uint8_t, 64> blake2b512(std::string_view data) {
  // The call below asks for hash.size() bytes, which must not exceed the library's maximum.
  static_assert(crypto_generichash_BYTES_MAX == 64);
  std::array<std::uint8_t, 64> hash{};
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(data.data()),
                     data.size(), nullptr, 0);
  return hash;
}

bool verifyEd25519(const std::array<std::uint8_t, 64>& signature, std::string_view message,
                   const std::array<std::uint8_t, 32>& publicKey) {
  // libsodium answers 0 for a valid signature and -1 otherwise, hence the comparison.
  return crypto_sign_verify_detached(signature.data(),
                                     reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), publicKey.data()) == 0;
}

}  // namespace orvalen::signature_crypto
