#include "app/win32/package_mark.hpp"

#include <cstddef>

namespace {

constexpr std::size_t kTagSize = 20;   // "ORVALEN-PACKAGE-KIND"
constexpr std::size_t kKindSize = 16;  // the kind, padded with NUL

}  // namespace

// The tag and a place for the kind, found and filled in the executable file by
// scripts/mark-package-kind. Volatile, so that the kind is read from what the file
// holds, never folded in from this line at compile time.
extern "C" {
volatile char orvalenPackageKindMark[kTagSize + kKindSize + 1] =
    "ORVALEN-PACKAGE-KIND\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0";
}

namespace orvalen {

std::string packageKindMark() {
  std::string kind;
  for (std::size_t i = kTagSize; i < kTagSize + kKindSize; ++i) {
    const char c = orvalenPackageKindMark[i];
    if (c == '\0') break;
    kind += c;
  }
  return kind;
}

}  // namespace orvalen
