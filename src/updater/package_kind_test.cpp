/*
 * Feeds short byte strings to recognisePackage and compares the answer, with signatures cut short
 * among those that must yield nothing.
 */
#include "updater/package_kind.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

using namespace std::string_literals;

TEST(PackageKind, RecognisesPackagesByTheirFirstBytes) {
  // The s suffix takes the length from the literal itself, so the zero byte in the second "MZ"
  // case stays inside the string instead of ending it.
  const std::pair<std::string, std::optional<PackageKind>> cases[] = {
      {"PK\x03\x04rest"s, PackageKind::Zip},
      {"PK\x05\x06"s, PackageKind::Zip},
      {"PK\x07\x08"s, PackageKind::Zip},
      {"PK00PK\x03\x04"s, PackageKind::Zip},
      {"PK\x01\x02"s, std::nullopt},
      {"PK\x03"s, std::nullopt},
      {"PK00PK\x01\x02"s, std::nullopt},
      {"MZ"s, PackageKind::Nsis},
      {"MZ\x90\x00\x03"s, PackageKind::Nsis},
      {"M"s, std::nullopt},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s, PackageKind::Msi},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A"s, std::nullopt},
      {"!<arch>\ndebian-binary"s, PackageKind::Deb},
      {"!<arch>"s, std::nullopt},
      {"#!/bin/sh\n"s, std::nullopt},
      {""s, std::nullopt},
  };
  for (const auto& [bytes, kind] : cases) {
    EXPECT_EQ(recognisePackage(bytes), kind) << '"' << bytes << '"';
  }
}

}  // namespace
}  // namespace orvalen
