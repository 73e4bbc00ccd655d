#include <sodium.h>

#include "updater/signature_crypto.hpp"

namespace orvalen::signature_crypto {

Status ready() {
  // sodium_init answers 1 when an earlier call did the work.
  if (sodium_init() < 0) return Status::failure("libsodium ließ sich nicht starten.");
  return success();
}

std::optional<std::string> decodeBase64(std::string_view text) {
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

std::array<std::uint8_t, 64> blake2b512(std::string_view data) {
  static_assert(crypto_generichash_BYTES_MAX == 64);
  std::array<std::uint8_t, 64> hash{};
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(data.data()),
                     data.size(), nullptr, 0);
  return hash;
}

bool verifyEd25519(const std::array<std::uint8_t, 64>& signature, std::string_view message,
                   const std::array<std::uint8_t, 32>& publicKey) {
  return crypto_sign_verify_detached(signature.data(),
                                     reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), publicKey.data()) == 0;
}

Status randomBytes(std::span<std::uint8_t> bytes) {
  ORVALEN_CHECK(ready());
  randombytes_buf(bytes.data(), bytes.size());
  return success();
}

}  // namespace orvalen::signature_crypto
