#include "text/entities.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

#include "text/utf8.hpp"

namespace sorterra {
namespace {

// Limits what may stand between "&" and ";", so an ampersand in running text is not paired with a
// distant semicolon. "#x10FFFF" has 8 characters and fits.
constexpr std::size_t kMaxEntityLength = 10;

// Names are case-sensitive: "Auml" and "auml" differ. The size has to match the number of entries,
// since a spare one would have an empty name and match "&;". A non-breaking space becomes a plain
// blank.
constexpr std::array<std::pair<std::string_view, std::uint32_t>, 41> kNamed = {{
    {"Auml", 0xC4},    {"Ouml", 0xD6},  {"Uuml", 0xDC},     {"aacute", 0xE1},  {"agrave", 0xE0},
    {"amp", '&'},      {"apos", '\''},  {"auml", 0xE4},     {"bdquo", 0x201E}, {"bull", 0x2022},
    {"ccedil", 0xE7},  {"copy", 0xA9},  {"deg", 0xB0},      {"eacute", 0xE9},  {"egrave", 0xE8},
    {"euro", 0x20AC},  {"gt", '>'},     {"hellip", 0x2026}, {"laquo", 0xAB},   {"ldquo", 0x201C},
    {"lsquo", 0x2018}, {"lt", '<'},     {"mdash", 0x2014},  {"middot", 0xB7},  {"nbsp", ' '},
    {"ndash", 0x2013}, {"ouml", 0xF6},  {"para", 0xB6},     {"quot", '"'},     {"raquo", 0xBB},
    {"rdquo", 0x201D}, {"reg", 0xAE},   {"rsquo", 0x2019},  {"sbquo", 0x201A}, {"sect", 0xA7},
    {"shy", 0xAD},     {"szlig", 0xDF}, {"times", 0xD7},    {"trade", 0x2122}, {"uuml", 0xFC},
    {"zwnj", 0x200C},
}};

bool decodeNumeric(std::string_view body, std::uint32_t& codepoint) {
  int base = 10;
  if (!body.empty() && (body[0] == 'x' || body[0] == 'X')) {
    base = 16;
    body.remove_prefix(1);
  }
  if (body.empty()) return false;
  // The whole body has to be a number: "65" and "x41" both give 65, while "6a", a value beyond 32
  // bits and zero are rejected.
  const auto [end, error] =
      std::from_chars(body.data(), body.data() + body.size(), codepoint, base);
  return error == std::errc() && end == body.data() + body.size() && codepoint != 0;
}

}  // namespace

std::string decodeEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t amp = text.find('&', pos);
    if (amp == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, amp - pos));
    // Looked for only as far as an entity can reach: a text of "&" without ";" is read
    // once, not once per "&".
    const std::size_t within = text.substr(amp + 1, kMaxEntityLength + 1).find(';');
    const std::size_t semicolon = within == std::string_view::npos ? within : amp + 1 + within;
    if (semicolon == std::string_view::npos) {
      out += '&';
      pos = amp + 1;
      continue;
    }
    const std::string_view body = text.substr(amp + 1, semicolon - amp - 1);
    std::uint32_t codepoint = 0;
    bool known = false;
    if (!body.empty() && body[0] == '#') {
      known = decodeNumeric(body.substr(1), codepoint);
    } else {
      const auto found = std::find_if(kNamed.begin(), kNamed.end(),
                                      [&](const auto& entry) { return entry.first == body; });
      if (found != kNamed.end()) {
        codepoint = found->second;
        known = true;
      }
    }
    if (!known) {
      out += '&';
      pos = amp + 1;
      continue;
    }
    // A soft hyphen or zero-width joiner only hints at line breaking.
    if (codepoint != 0xAD && codepoint != 0x200C) appendUtf8(out, codepoint);
    pos = semicolon + 1;
  }
  return out;
}

}  // namespace sorterra
