/*
 * Cuts one path segment out of a raw request target and percent-decodes it exactly once, giving
 * nothing for malformed input.
 */
#include "http/unit_path.hpp"

namespace sorterra {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> unitIdFromTarget(std::string_view target, std::string_view prefix) {
  target = target.substr(0, target.find_first_of("?#"));
  if (!target.starts_with(prefix)) return std::nullopt;
  const std::string_view segment = target.substr(prefix.size());
  // Checked before decoding: a raw slash means a second segment, while "%2F" passes and becomes
  // part of the id.
  if (segment.empty() || segment.find('/') != std::string_view::npos) return std::nullopt;
  std::string id;
  for (std::size_t i = 0; i < segment.size(); ++i) {
    if (segment[i] != '%') {
      id += segment[i];
      continue;
    }
    // Both digits must exist: in "a%2" the sign is at 1, and 1 + 2 reaches the size 3.
    if (i + 2 >= segment.size()) return std::nullopt;
    const int high = hexValue(segment[i + 1]);
    const int low = hexValue(segment[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // "%2F" gives 2 * 16 + 15 = 47, the slash.
    id += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return id;
}

}  // namespace sorterra
