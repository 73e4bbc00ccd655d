#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace orvalen {

// A minisign public key: the key id and the Ed25519 key.
struct MinisignPublicKey {
  std::array<std::uint8_t, 8> keyId{};
  std::array<std::uint8_t, 32> key{};
};

// A minisign signature file, read.
struct MinisignSignature {
  bool prehashed = false;  // "ED": signs the BLAKE2b-512 hash; "Ed": the bytes themselves
  std::array<std::uint8_t, 8> keyId{};
  std::array<std::uint8_t, 64> signature{};
  std::string trustedComment;  // the third line without "trusted comment: "
  std::array<std::uint8_t, 64> globalSignature{};
};

// `encoded`: base64 of a public-key file (a comment line, then the key line).
Result<MinisignPublicKey> parseMinisignPublicKey(std::string_view encoded);

// `encoded`: base64 of a signature file, four lines ended by LF or CR LF.
Result<MinisignSignature> parseMinisignSignature(std::string_view encoded);

// Checks the key id, the signature over `data` and the global signature over the
// signature and the trusted comment.
Status verifyMinisign(std::string_view data, const MinisignPublicKey& key,
                      const MinisignSignature& signature);

// The same for a prehashed ("ED") signature, given the BLAKE2b-512 digest of the data:
// what a package checked on its way to disk needs.
Status verifyMinisignDigest(const std::array<std::uint8_t, 64>& hash, const MinisignPublicKey& key,
                            const MinisignSignature& signature);

// A key id as minisign prints it: the little-endian number in capital hex digits.
std::string keyIdText(const std::array<std::uint8_t, 8>& keyId);

}  // namespace orvalen
