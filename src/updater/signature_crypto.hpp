#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "core/result.hpp"

// The few primitives that checking a minisign signature needs, each answered by the platform's
// crypto library (libsodium on Linux, libgcrypt on Windows), so that the checks themselves are
// written once.
namespace orvalen::signature_crypto {

// Starts the library; safe to call from several threads and more than once.
Status ready();

// BLAKE2b with a 64-byte digest and no key.
std::array<std::uint8_t, 64> blake2b512(std::string_view data);

// BLAKE2b-512 of data that arrives in pieces, such as a package on its way to disk.
class Blake2b512 {
 public:
  Blake2b512();
  ~Blake2b512();
  Blake2b512(const Blake2b512&) = delete;
  Blake2b512& operator=(const Blake2b512&) = delete;

  void update(std::string_view piece);
  // The digest of everything given so far; once only.
  std::array<std::uint8_t, 64> finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Whether `signature` is the Ed25519 signature of `message` by `publicKey`.
[[nodiscard]] bool verifyEd25519(const std::array<std::uint8_t, 64>& signature,
                                 std::string_view message,
                                 const std::array<std::uint8_t, 32>& publicKey);

}  // namespace orvalen::signature_crypto
