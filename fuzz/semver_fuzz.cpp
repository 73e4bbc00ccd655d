// Version texts (one per line, as an update manifest names them) through the
// semantic-version parser and ordering.
#include <cstdint>
#include <optional>
#include <vector>

#include "fuzz_check.hpp"
#include "updater/semver.hpp"

using orvalen::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<orvalen::SemVer> versions;
  std::string_view rest = orvalen::fuzz::asText(data, size);
  for (int line = 0; line < 3 && !rest.empty(); ++line) {
    const auto [text, after] = orvalen::fuzz::cut(rest, '\n');
    rest = after;
    auto parsed = orvalen::parseSemVer(text);
    if (!parsed) continue;
    const orvalen::SemVer& version = parsed.value();
    // The syntax is strict, so there is exactly one text for every version.
    check(orvalen::toString(version) == text, "the canonical text differs from the parsed one");
    check(orvalen::compareVersions(version, version) == 0, "a version differs from itself");
    versions.push_back(std::move(parsed).value());
  }
  for (const auto& a : versions) {
    for (const auto& b : versions) {
      const auto ab = orvalen::compareVersions(a, b);
      check(ab == (0 <=> orvalen::compareVersions(b, a)), "the ordering is not antisymmetric");
      check((ab == 0) == (orvalen::toString(a) == orvalen::toString(b)),
            "versions of different texts compare equal");
      for (const auto& c : versions) {
        if (ab <= 0 && orvalen::compareVersions(b, c) <= 0) {
          check(orvalen::compareVersions(a, c) <= 0, "the ordering is not transitive");
        }
      }
    }
  }
  return 0;
}
