/*
 * Answers the hash and signature primitives with libsodium. ready() has to succeed before the
 * others are used, because the library expects sodium_init first.
 */
#include <sodium.h>

#include "updater/signature_crypto.hpp"

namespace orvalen::signature_crypto {

Status ready() {
  // sodium_init answers 1 when an earlier call did the work.
  if (sodium_init() < 0)
    return Status::failure(ErrorKind::Unavailable, "libsodium ließ sich nicht starten.");
  return success();
}

std::array<std::uint8_t, 64> blake2b512(std::string_view data) {
  // Ties the fixed array size to the library's largest digest, which the streaming class asks for
  // by that constant.
  static_assert(crypto_generichash_BYTES_MAX == 64);
  std::array<std::uint8_t, 64> hash{};
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(data.data()),
                     data.size(), nullptr, 0);
  return hash;
}

// Defined here so that the header needs no libsodium types.
struct Blake2b512::State {
  crypto_generichash_state hash;
};

Blake2b512::Blake2b512() : state_(std::make_unique<State>()) {
  crypto_generichash_init(&state_->hash, nullptr, 0, crypto_generichash_BYTES_MAX);
}
// Defaulted here rather than in the header, since unique_ptr can delete State only where its type
// is complete.
Blake2b512::~Blake2b512() = default;

void Blake2b512::update(std::string_view piece) {
  crypto_generichash_update(&state_->hash, reinterpret_cast<const unsigned char*>(piece.data()),
                            piece.size());
}

std::array<std::uint8_t, 64> Blake2b512::finish() {
  std::array<std::uint8_t, 64> hash{};
  // The length must match the one given to crypto_generichash_init, 64 in both places.
  crypto_generichash_final(&state_->hash, hash.data(), hash.size());
  return hash;
}

bool verifyEd25519(const std::array<std::uint8_t, 64>& signature, std::string_view message,
                   const std::array<std::uint8_t, 32>& publicKey) {
  // libsodium answers 0 for a valid signature and -1 otherwise.
  return crypto_sign_verify_detached(signature.data(),
                                     reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), publicKey.data()) == 0;
}

}  // namespace orvalen::signature_crypto
