/*
 * Checks redirectTarget with one rich base against the different forms of a location, then with
 * bases that have no path.
 */
#include "updater/redirect_target.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

TEST(RedirectTarget, ResolvesEachFormOfLocationAgainstTheBase) {
  // Port, folder, file name, query and fragment are all present, so each expected address shows
  // which parts of the base survive. For "a.zip" the port and folder stay, while the file name,
  // query and fragment go.
  const std::string base = "https://example.org:8443/releases/v1/latest.json?arch=x64#top";
  const std::pair<const char*, const char*> cases[] = {
      {"https://cdn.example.net/a.zip", "https://cdn.example.net/a.zip"},
      {"http://example.org/a.zip", "http://example.org/a.zip"},
      {"HTTPS://example.org/a", "HTTPS://example.org/a"},
      {"//mirror.example.net/a.zip", "https://mirror.example.net/a.zip"},
      {"/download/a.zip", "https://example.org:8443/download/a.zip"},
      {"a.zip", "https://example.org:8443/releases/v1/a.zip"},
      {"../v2/a.zip", "https://example.org:8443/releases/v1/../v2/a.zip"},
      {"?arch=arm64", "https://example.org:8443/releases/v1/latest.json?arch=arm64"},
      // A colon after the first slash is part of a relative path, not a scheme.
      {"files/a:b.zip", "https://example.org:8443/releases/v1/files/a:b.zip"},
  };
  for (const auto& [location, expected] : cases) {
    EXPECT_EQ(redirectTarget(base, location), expected) << location;
  }
}

// Without a path the host must still be separated from the file name by a slash, and a query
// directly after the host must not be taken for part of the origin.
TEST(RedirectTarget, ResolvesAgainstABaseWithoutPath) {
  EXPECT_EQ(redirectTarget("https://example.org", "a.zip"), "https://example.org/a.zip");
  EXPECT_EQ(redirectTarget("https://example.org?x=1", "/a"), "https://example.org/a");
}

}  // namespace
}  // namespace orvalen
