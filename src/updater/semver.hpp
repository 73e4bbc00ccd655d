#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace orvalen {

// A semantic version (semver.org 2.0.0): MAJOR.MINOR.PATCH, an optional pre-release
// and optional build metadata, each a dot-separated list of identifiers.
struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> preRelease;
  std::vector<std::string> build;
};

// Strict 2.0.0 syntax: no leading "v", no leading zeros in numbers, no empty
// identifiers. The error text quotes the version.
Result<SemVer> parseSemVer(std::string_view text);

// The canonical text, e.g. "1.2.3-rc.1+build.5".
std::string toString(const SemVer& version);

// Precedence by numbers, then pre-release (none ranks above any); versions equal in
// all of that are ordered by build metadata, where none ranks below any. The update
// check needs that last step so that a rebuilt 0.1.1+1 counts as newer than 0.1.1.
std::strong_ordering compareVersions(const SemVer& a, const SemVer& b);

}  // namespace orvalen
