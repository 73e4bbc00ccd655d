/*
 * Decodes, checks and writes UTF-8 by hand, and changes the case of ASCII and Latin-1 letters.
 * nextCodepoint is the strict decoder on which both the validity check and the lower-casing walk
 * through a text. toUtf8 asks that check whether to copy the text or to read it byte by byte as
 * Windows-1252, writing through appendUtf8. The only progress kept between calls is the caller's
 * position.
 */
#include "text/utf8.hpp"

#include <array>

namespace sorterra {
namespace {

// Windows-1252 0x80..0x9F; zero where the code page leaves a hole.
constexpr std::array<std::uint16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// 0 marks a byte that cannot start a sequence: continuation bytes, 0xC0 and 0xC1 (only overlong
// forms), and 0xF5 upwards (beyond U+10FFFF).
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

// Needs pos < text.size(), as the lead byte is read unchecked. A broken sequence advances pos by
// one byte only, so loops always progress and decoding resumes at the very next byte.
std::uint32_t nextCodepoint(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const std::size_t length = sequenceLength(lead);
  if (length == 0 || pos + length > text.size()) {
    ++pos;
    return 0xFFFD;
  }
  if (length == 1) {
    ++pos;
    return lead;
  }
  // Keeps the payload bits of the lead: for C3 A4 the mask is 0x1F, giving 3, and (3 << 6) | 0x24
  // is 0xE4, ä.
  std::uint32_t codepoint = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    codepoint = (codepoint << 6) | (next & 0x3F);
  }
  const bool overlong = (length == 3 && codepoint < 0x800) || (length == 4 && codepoint < 0x10000);
  const bool surrogate = codepoint >= 0xD800 && codepoint <= 0xDFFF;
  if (overlong || surrogate || codepoint > 0x10FFFF) {
    ++pos;
    return 0xFFFD;
  }
  pos += length;
  return codepoint;
}

bool isValidUtf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t before = pos;
    // A U+FFFD really present in the text takes three bytes, so an advance of one tells a broken
    // sequence from it.
    if (nextCodepoint(text, pos) == 0xFFFD && pos == before + 1 &&
        static_cast<unsigned char>(text[before]) >= 0x80) {
      return false;
    }
  }
  return true;
}

void appendUtf8(std::string& out, std::uint32_t codepoint) {
  if (codepoint > 0x10FFFF || (codepoint >= 0xD800 && codepoint <= 0xDFFF)) codepoint = 0xFFFD;
  if (codepoint < 0x80) {
    out += static_cast<char>(codepoint);
  } else if (codepoint < 0x800) {
    out += static_cast<char>(0xC0 | (codepoint >> 6));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  } else if (codepoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codepoint >> 12));
    out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codepoint >> 18));
    out += static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  }
}

std::string toUtf8(std::string_view text) {
  if (isValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte <= 0x9F) {
      const std::uint16_t mapped = kCp1252High[byte - 0x80];
      appendUtf8(out, mapped == 0 ? 0xFFFD : mapped);
    } else {
      // The remaining bytes have the same value in Windows-1252 and Unicode.
      appendUtf8(out, byte);
    }
  }
  return out;
}

std::string lowerUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    std::uint32_t codepoint = nextCodepoint(text, pos);
    if (codepoint >= 'A' && codepoint <= 'Z') {
      out += static_cast<char>(codepoint + 32);
    } else if (codepoint >= 0xC0 && codepoint <= 0xDE && codepoint != 0xD7) {
      appendUtf8(out, codepoint + 32);
    } else {
      // Copies the source bytes, so broken ones stay as they were instead of becoming U+FFFD.
      out.append(text.substr(start, pos - start));
    }
  }
  return out;
}

std::string capitaliseFirst(std::string text) {
  if (text.empty()) return text;
  const auto first = static_cast<unsigned char>(text[0]);
  if (first >= 'a' && first <= 'z') {
    text[0] = static_cast<char>(first - 32);
  } else if (first == 0xC3 && text.size() > 1) {
    const auto second = static_cast<unsigned char>(text[1]);
    // ä ö ü (and the other Latin-1 small letters) sit 0x20 above their capitals.
    if (second >= 0xA0 && second <= 0xBE && second != 0xB7 && second != 0x9F) {
      // The range leaves out ß (9F), ÷ (B7) and ÿ (BF), which have no capital 0x20 below.
      text[1] = static_cast<char>(second - 0x20);
    }
  }
  return text;
}

}  // namespace sorterra
