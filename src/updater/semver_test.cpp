/*
 * Checks parsing, canonical printing and ordering of versions through the three public functions.
 * One helper turns a text into a version for the printing and ordering tests, so their tables hold
 * plain strings. Texts that must be refused go to parseSemVer directly, because there the failure
 * is the expected result.
 */
#include "updater/semver.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

// A refused text is reported but does not stop the test: the caller goes on with 0.0.0, since
// value() is reached only after a successful parse.
SemVer version(std::string_view text) {
  auto parsed = parseSemVer(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed ? parsed.value() : SemVer{};
}

TEST(SemVer, ReadsValidVersionsAndWritesThemBackCanonically) {
  for (const char* text : {"0.1.1", "1.2.3-rc.1", "1.0.0-alpha-1.0", "1.0.0+build.007",
                           "10.20.30-0.a-b+x-y.01", "18446744073709551615.0.0"}) {
    // 18446744073709551615 is 2^64 - 1, the largest number a std::uint64_t holds; the refused
    // texts below contain the next one up. The zeros of build.007 must survive, whereas a
    // pre-release of 01 is refused.
    EXPECT_EQ(toString(version(text)), text);
  }
}

TEST(SemVer, RefusesWhatTheSyntaxDoesNotAllow) {
  for (const char* text : {"", "1", "1.2", "1.2.3.4", "v1.2.3", "01.2.3", "1.02.3", "1.2.03",
                           "1.2.3-", "1.2.3+", "1.2.3-01", "1.2.3-a..b", "1.2.3-a_b", "1.2.3+a b",
                           " 1.2.3", "1.2.3 ", "a.b.c", "18446744073709551616.0.0", "-1.2.3"}) {
    const auto parsed = parseSemVer(text);
    EXPECT_FALSE(parsed.ok()) << '"' << text << '"';
    // The error is read only after a refusal; a text accepted by mistake has already been reported
    // above.
    if (!parsed) {
      EXPECT_NE(parsed.error().find(text), std::string::npos);
    }
  }
}

struct Ordered {
  const char* lower;
  const char* higher;
};

TEST(SemVer, OrdersByPrecedenceThenBuildMetadata) {
  const Ordered cases[] = {
      {"0.1.0", "0.1.1"},
      {"0.1.1", "0.2.0"},
      {"0.9.9", "1.0.0"},
      {"1.2.9", "1.10.0"},
      // A pre-release ranks below its release, and above the release before it.
      {"0.1.1-rc.1", "0.1.1"},
      {"0.1.1", "0.2.0-beta.1"},
      // semver.org's own chain.
      {"1.0.0-alpha", "1.0.0-alpha.1"},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta"},
      {"1.0.0-alpha.beta", "1.0.0-beta"},
      {"1.0.0-beta", "1.0.0-beta.2"},
      {"1.0.0-beta.2", "1.0.0-beta.11"},
      {"1.0.0-beta.11", "1.0.0-rc.1"},
      {"1.0.0-rc.1", "1.0.0"},
      // Numbers compare as numbers, however long.
      {"1.0.0-99999999999999999999", "1.0.0-100000000000000000000"},
      // Build metadata: none ranks below some, then identifier by identifier.
      {"0.1.1", "0.1.1+1"},
      {"0.1.1-rc.1", "0.1.1-rc.1+b"},
      {"0.1.1+1", "0.1.1+2"},
      {"0.1.1+2", "0.1.1+10"},
      {"0.1.1+9", "0.1.1+a"},
      {"0.1.1+a", "0.1.1+a.1"},
      // Build metadata never outweighs precedence.
      {"0.1.1+999", "0.1.2"},
      {"0.1.1-rc.1+999", "0.1.1"},
  };
  for (const auto& [lower, higher] : cases) {
    // In 1.2.9 against 1.10.0 the minor numbers 2 and 10 decide; compared as text, "10" would come
    // first.
    EXPECT_EQ(compareVersions(version(lower), version(higher)), std::strong_ordering::less)
        << lower << " < " << higher;
    // The swapped call must give the opposite answer, so a comparison that answers "less" to
    // everything fails here.
    EXPECT_EQ(compareVersions(version(higher), version(lower)), std::strong_ordering::greater)
        << higher << " > " << lower;
  }
}

TEST(SemVer, EqualOnlyWhenEverythingMatches) {
  for (const char* text : {"0.1.1", "0.1.1-rc.1", "0.1.1+1", "1.0.0-a.1+b.2"}) {
    // The text is parsed twice, so equality rests on the contents of two separate objects.
    EXPECT_EQ(compareVersions(version(text), version(text)), std::strong_ordering::equal) << text;
  }
}

}  // namespace
}  // namespace orvalen
