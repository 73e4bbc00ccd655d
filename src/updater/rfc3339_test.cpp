/*
 * Holds normaliseRfc3339 to two tables: accepted times with the exact text they must come back as,
 * and near misses that must all fail with the same German message around the quoted input.
 */
#include "updater/rfc3339.hpp"

#include <gtest/gtest.h>

#include <string>

namespace orvalen {
namespace {

TEST(Rfc3339, WritesValidTimesBackInOneForm) {
  // Covers the edges of the accepted range: "-00:00" becomes "Z" just like "+00:00", ten fraction
  // digits come back as nine, 29 February passes in the leap year 2024, and second 60 is kept as a
  // leap second.
  const std::pair<const char*, const char*> cases[] = {
      {"2025-06-01T12:30:00Z", "2025-06-01T12:30:00Z"},
      {"2025-06-01t12:30:00z", "2025-06-01T12:30:00Z"},
      {"2025-06-01T12:30:00+00:00", "2025-06-01T12:30:00Z"},
      {"2025-06-01T12:30:00-00:00", "2025-06-01T12:30:00Z"},
      {"2025-06-01T12:30:00+02:00", "2025-06-01T12:30:00+02:00"},
      {"2025-06-01T12:30:00-09:30", "2025-06-01T12:30:00-09:30"},
      {"2025-06-01T12:30:00.250Z", "2025-06-01T12:30:00.25Z"},
      {"2025-06-01T12:30:00.000Z", "2025-06-01T12:30:00Z"},
      {"2025-06-01T12:30:00.1234567891Z", "2025-06-01T12:30:00.123456789Z"},
      {"2024-02-29T00:00:00Z", "2024-02-29T00:00:00Z"},
      {"2016-12-31T23:59:60Z", "2016-12-31T23:59:60Z"},
  };
  for (const auto& [text, expected] : cases) {
    const auto normalised = normaliseRfc3339(text);
    ASSERT_TRUE(normalised.ok()) << text << ": " << normalised.error();
    EXPECT_EQ(normalised.value(), expected) << text;
  }
}

TEST(Rfc3339, RefusesOtherForms) {
  // Most entries break one rule: 2025 has no 29 February, hour 24 and second 61 are out of range,
  // "+0200" lacks its colon, and a trailing blank is not trimmed.
  for (const char* text :
       {"", "2025-06-01", "2025-06-01T12:30:00", "2025-06-01 12:30:00Z", "2025-6-01T12:30:00Z",
        "2025-06-01T12:30Z", "2025-13-01T12:30:00Z", "2025-00-01T12:30:00Z", "2025-02-29T12:30:00Z",
        "2025-04-31T12:30:00Z", "2025-06-01T24:00:00Z", "2025-06-01T12:60:00Z",
        "2025-06-01T12:30:61Z", "2025-06-01T12:30:00.Z", "2025-06-01T12:30:00+0200",
        "2025-06-01T12:30:00+24:00", "2025-06-01T12:30:00Z ", "1. Juni 2025"}) {
    const auto normalised = normaliseRfc3339(text);
    ASSERT_FALSE(normalised.ok()) << '"' << text << '"';
    EXPECT_EQ(normalised.error(), "\"" + std::string(text) + "\" ist kein Zeitpunkt nach RFC 3339");
  }
}

}  // namespace
}  // namespace orvalen
