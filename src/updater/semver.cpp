/*
 * Parses, prints and orders version numbers. parseSemVer cuts the text from the right, first the
 * build metadata and then the pre-release, and what remains must be exactly three numbers. The
 * numbers become 64-bit integers, while identifiers stay text, so numeric ones may have any
 * length. compareVersions goes through the same parts from the left and stops at the first
 * difference.
 */
#include "updater/semver.hpp"

#include <algorithm>

namespace orvalen {
namespace {

bool isDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isIdentifierChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

// Writes `out` only on success. "0" passes, while "01" and the empty text are refused.
bool parseNumber(std::string_view text, std::uint64_t& out) {
  if (!isDigits(text) || (text.size() > 1 && text.front() == '0')) return false;
  std::uint64_t value = 0;
  for (const char c : text) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, since unsigned overflow would wrap silently. At
    // 1844674407370955161 a further digit 5 gives exactly UINT64_MAX and passes; a 6 lowers the
    // bound to 1844674407370955160 and is refused.
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  out = value;
  return true;
}

// Always gives at least one part and keeps empty ones: "" gives one empty part, "1..2" gives
// three. The callers rely on that to refuse empty identifiers and numbers. The parts point into
// `text` and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    // For the last part `end` is npos; the huge count that results is clamped by substr to the
    // rest of the text.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Identifiers after "-" or "+": non-empty, [0-9A-Za-z-]; numeric pre-release
// identifiers must not have leading zeros (build metadata may).
bool parseIdentifiers(std::string_view text, bool preRelease, std::vector<std::string>& out) {
  for (const std::string_view part : split(text, '.')) {
    if (part.empty() || !std::all_of(part.begin(), part.end(), isIdentifierChar)) return false;
    if (preRelease && isDigits(part) && part.size() > 1 && part.front() == '0') return false;
    // A later bad part leaves the earlier ones in `out`, so callers must drop the list on failure,
    // as parseSemVer does.
    out.emplace_back(part);
  }
  return true;
}

// Digit strings of any length compared as numbers.
std::strong_ordering compareNumeric(std::string_view a, std::string_view b) {
  const auto significant = [](std::string_view s) {
    const std::size_t first = s.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : s.substr(first);
  };
  const std::string_view x = significant(a);
  const std::string_view y = significant(b);
  // Without leading zeros the longer number is the larger one, and equal lengths compare digit by
  // digit. Nothing is converted, so nothing can overflow: "10" beats "9" by its length.
  if (x.size() != y.size()) return x.size() <=> y.size();
  if (const auto order = x.compare(y) <=> 0; order != 0) return order;
  // Equal values that differ in leading zeros (build metadata only) still differ.
  return a.compare(b) <=> 0;
}

// Semantic-versioning precedence of identifier lists: numeric identifiers compare as
// numbers and rank below alphanumeric ones, which compare as ASCII; a list that is a
// prefix of another ranks lower.
std::strong_ordering compareIdentifiers(const std::vector<std::string>& a,
                                        const std::vector<std::string>& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const bool aNumeric = isDigits(a[i]);
    const bool bNumeric = isDigits(b[i]);
    std::strong_ordering order = std::strong_ordering::equal;
    if (aNumeric && bNumeric) {
      order = compareNumeric(a[i], b[i]);
    } else if (aNumeric != bNumeric) {
      order = aNumeric ? std::strong_ordering::less : std::strong_ordering::greater;
    } else {
      order = a[i].compare(b[i]) <=> 0;
    }
    if (order != 0) return order;
  }
  // All shared positions are equal here, so the length decides: "rc" ranks below "rc.1".
  return a.size() <=> b.size();
}

std::string joined(const std::vector<std::string>& identifiers) {
  std::string text;
  for (const std::string& identifier : identifiers) {
    if (!text.empty()) text += '.';
    text += identifier;
  }
  return text;
}

}  // namespace

Result<SemVer> parseSemVer(std::string_view text) {
  const auto invalid = [text] {
    return Result<SemVer>::failure(
        ErrorKind::InvalidData,
        "\"" + std::string(text) + "\" ist keine gültige Versionsnummer (MAJOR.MINOR.PATCH)");
  };
  SemVer version;
  std::string_view core = text;
  // The "+" must be looked for first, because build metadata may contain "-": in "1.0.0+a-b" the
  // dash starts no pre-release. A second "+" fails as an invalid identifier character.
  if (const std::size_t plus = core.find('+'); plus != std::string_view::npos) {
    if (!parseIdentifiers(core.substr(plus + 1), false, version.build)) return invalid();
    core = core.substr(0, plus);
  }
  // Only the first dash separates; later ones belong to the identifiers, so "1.0.0-a-b" has the
  // single identifier "a-b".
  if (const std::size_t dash = core.find('-'); dash != std::string_view::npos) {
    if (!parseIdentifiers(core.substr(dash + 1), true, version.preRelease)) return invalid();
    core = core.substr(0, dash);
  }
  const std::vector<std::string_view> numbers = split(core, '.');
  if (numbers.size() != 3 || !parseNumber(numbers[0], version.major) ||
      !parseNumber(numbers[1], version.minor) || !parseNumber(numbers[2], version.patch)) {
    return invalid();
  }
  return version;
}

std::string toString(const SemVer& version) {
  std::string text = std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                     std::to_string(version.patch);
  if (!version.preRelease.empty()) text += "-" + joined(version.preRelease);
  if (!version.build.empty()) text += "+" + joined(version.build);
  return text;
}

std::strong_ordering compareVersions(const SemVer& a, const SemVer& b) {
  if (const auto order = a.major <=> b.major; order != 0) return order;
  if (const auto order = a.minor <=> b.minor; order != 0) return order;
  if (const auto order = a.patch <=> b.patch; order != 0) return order;
  // This case must come before compareIdentifiers, whose prefix rule would rank the empty list
  // lower: 1.0.0 has to rank above 1.0.0-rc.1.
  if (a.preRelease.empty() != b.preRelease.empty()) {
    return a.preRelease.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  if (const auto order = compareIdentifiers(a.preRelease, b.preRelease); order != 0) return order;
  // Without build metadata a version ranks below the same version with it; that is
  // what the prefix rule of compareIdentifiers gives for an empty list.
  return compareIdentifiers(a.build, b.build);
}

}  // namespace orvalen
