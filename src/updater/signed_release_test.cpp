/*
 * Tests reading the trusted comment and checking the result against an installing copy. The
 * refusal tests are tables that pair an input with a fragment of the expected German message, so a
 * case passes only when it is refused for the intended reason. Changing a message in the code
 * therefore means changing its fragment here.
 */
#include "updater/signed_release.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

TEST(SignedRelease, ReadsVersionKindApplicationAndArchitectureAmongOtherFields) {
  // Mixes a tab and blanks as separators, puts unrelated fields in front, and writes the version
  // with a "v" that must be gone from the result.
  const auto release = readSignedRelease(
      "timestamp:1765000000\tfile:x.deb version:v0.2.0 kind:deb app:com.orvalen.studio "
      "arch:x86_64");
  ASSERT_TRUE(release) << release.error();
  EXPECT_EQ(release.value().version, "0.2.0");
  EXPECT_EQ(release.value().kind, "deb");
  EXPECT_EQ(release.value().app, "com.orvalen.studio");
  EXPECT_EQ(release.value().arch, "x86_64");
}

TEST(SignedRelease, RefusesACommentThatDoesNotSayOrSaysTwice) {
  constexpr const char* kUnnamed = "nennt nicht Version, Pakettyp, Programm und Architektur";
  // The cases cover missing fields, a field whose name merely ends in "version", fields given
  // twice, and a version that is no number. In the duplicate cases all four fields are present, so
  // only the repetition can cause the refusal.
  const std::pair<const char*, const char*> cases[] = {
      {"timestamp:1765000000 file:orvalen.deb", kUnnamed},
      // As every package was signed before the program and architecture were named.
      {"version:0.2.0 kind:deb", kUnnamed},
      {"version:0.2.0 kind:deb app:com.orvalen.studio", kUnnamed},
      {"version:0.2.0 kind:deb arch:x86_64", kUnnamed},
      {"kind:deb app:com.orvalen.studio arch:x86_64 myversion:0.2.0", kUnnamed},
      {"version:0.2.0 kind:deb app:com.orvalen.studio arch:x86_64 version:9.0.0",
       "nennt \"version\" zweimal"},
      {"version:0.2.0 kind:deb app:com.orvalen.studio app:org.other arch:x86_64",
       "nennt \"app\" zweimal"},
      {"version:zwei kind:deb app:com.orvalen.studio arch:x86_64",
       "keine gültige Version (\"zwei\")"},
  };
  for (const auto& [comment, refusal] : cases) {
    const auto release = readSignedRelease(comment);
    ASSERT_FALSE(release) << comment;
    // The error kind must be Refused even for the unreadable version, whose parse failure has a
    // different kind, InvalidData.
    EXPECT_EQ(release.kind(), ErrorKind::Refused) << comment;
    EXPECT_NE(release.error().find(refusal), std::string::npos) << release.error();
  }
}

TEST(SignedRelease, HoldsOnlyForTheOfferedNewerReleaseOfThisApplicationArchitectureAndKind) {
  const SignedRelease release{"0.2.0", "msi", "com.orvalen.studio", "x86_64"};
  // The matching baseline: offered 0.2.0, running 0.1.1, and application, architecture and kind as
  // signed.
  const InstallingCopy copy{"0.2.0", "0.1.1", "com.orvalen.studio", "x86_64", "msi"};
  EXPECT_TRUE(checkSignedRelease(release, copy));
  // Each case changes a single value of the baseline, so the message shows which check answered.
  // An empty kind has a message of its own, while an empty application is simply one that differs.
  const struct {
    InstallingCopy copy;
    std::string refusal;
  } cases[] = {
      {{"99.0.0", "0.1.1", "com.orvalen.studio", "x86_64", "msi"},
       "Version 0.2.0, angeboten wurde 99.0.0"},
      {{"0.2.0", "0.2.0", "com.orvalen.studio", "x86_64", "msi"},
       "nicht neuer als die laufende Version 0.2.0"},
      {{"0.2.0", "1.0.0", "com.orvalen.studio", "x86_64", "msi"},
       "nicht neuer als die laufende Version 1.0.0"},
      {{"0.2.0", "0.1.1", "com.orvalen.studio", "x86_64", "nsis"},
       "vom Typ \"msi\", diese Installation vom Typ \"nsis\""},
      {{"0.2.0", "0.1.1", "com.orvalen.studio", "x86_64", ""}, "kennt ihren Pakettyp nicht"},
      {{"0.2.0", "0.1.1", "org.example.other", "x86_64", "msi"},
       "für das Programm \"com.orvalen.studio\", nicht für \"org.example.other\""},
      {{"0.2.0", "0.1.1", "com.orvalen.studio", "aarch64", "msi"},
       "für die Architektur \"x86_64\", diese Installation läuft auf \"aarch64\""},
      {{"0.2.0", "0.1.1", "", "x86_64", "msi"}, "nicht für \"\""},
  };
  for (const auto& c : cases) {
    const Status checked = checkSignedRelease(release, c.copy);
    ASSERT_FALSE(checked) << c.refusal;
    EXPECT_NE(checked.error().find(c.refusal), std::string::npos) << checked.error();
  }
}

}  // namespace
}  // namespace orvalen
