/*
 * Decodes padded base64 by shifting six bits per character into an accumulator and taking a byte
 * out as soon as eight are held.
 */
#include "core/base64_decode.hpp"

#include <cstdint>

namespace orvalen {
namespace {

constexpr int kInvalid = -1;

constexpr int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return kInvalid;
}

}  // namespace

std::optional<std::string> decodeStrictBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  if (text.ends_with("==")) {
    padding = 2;
  } else if (text.ends_with('=')) {
    padding = 1;
  }
  const std::string_view digits = text.substr(0, text.size() - padding);
  std::string bytes;
  bytes.reserve(digits.size() / 4 * 3 + 2);
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : digits) {
    const int value = sextet(c);
    if (value == kInvalid) return std::nullopt;  // "=" within the text lands here too
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    held += 6;
    if (held >= 8) {
      held -= 8;
      // For "QQ==" both digits are 16: bits is 1040 with 12 held, and 1040 >> 4 gives 65, "A". The
      // 4 bits left are zero; "QR==" would leave 1 there and is refused.
      bytes += static_cast<char>((bits >> held) & 0xFF);
    }
  }
  // What padding leaves over must be zero: otherwise two texts would name one value.
  if ((bits & ((1u << held) - 1)) != 0) return std::nullopt;
  return bytes;
}

}  // namespace orvalen
