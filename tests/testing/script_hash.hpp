/*
 * Hashes a script's bytes with SHA-256 and wraps the digest, in base64, in the quoted form that a
 * policy lists. The hash covers the text exactly as given, so one changed space or line break
 * gives another source.
 */
#pragma once

// The "'sha256-…'" source of a script for a content security policy, computed here
// apart from the build step that the tests check.
#ifdef _WIN32
#include <gcrypt.h>
#else
#include <sodium.h>
#endif

#include <array>
#include <cstdint>
#include <string>

namespace orvalen::testing {

inline std::string base64(const std::uint8_t* bytes, std::size_t size) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < size; i += 3) {
    // Absent bytes of a short last group count as zero, and '=' stands in for the digits they
    // would fill: the 32-byte digest ends with a group of two, giving 44 characters with one '='
    // at the end.
    const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) |
                                (i + 1 < size ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                (i + 2 < size ? std::uint32_t{bytes[i + 2]} : 0);
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += i + 1 < size ? kDigits[(group >> 6) & 63] : '=';
    out += i + 2 < size ? kDigits[group & 63] : '=';
  }
  return out;
}

inline std::string sha256Source(const std::string& text) {
  std::array<std::uint8_t, 32> digest{};
#ifdef _WIN32
  gcry_md_hash_buffer(GCRY_MD_SHA256, digest.data(), text.data(), text.size());
#else
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(text.data()),
                     text.size());
#endif
  return "'sha256-" + base64(digest.data(), digest.size()) + "'";
}

}  // namespace orvalen::testing
