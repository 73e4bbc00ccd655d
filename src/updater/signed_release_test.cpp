#include "updater/signed_release.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

TEST(SignedRelease, ReadsVersionAndKindAmongOtherFields) {
  const auto release =
      readSignedRelease("timestamp:1765000000\tfile:x.deb version:v0.2.0 kind:deb");
  ASSERT_TRUE(release) << release.error();
  EXPECT_EQ(release.value().version, "0.2.0");
  EXPECT_EQ(release.value().kind, "deb");
}

TEST(SignedRelease, RefusesACommentThatDoesNotSayOrSaysTwice) {
  const std::pair<const char*, const char*> cases[] = {
      {"timestamp:1765000000 file:orvalen.deb", "nennt nicht Version und Pakettyp"},
      {"version:0.2.0", "nennt nicht Version und Pakettyp"},
      {"kind:deb myversion:0.2.0", "nennt nicht Version und Pakettyp"},
      {"version:0.2.0 kind:deb version:9.0.0", "nennt \"version\" zweimal"},
      {"version:zwei kind:deb", "keine gültige Version (\"zwei\")"},
  };
  for (const auto& [comment, refusal] : cases) {
    const auto release = readSignedRelease(comment);
    ASSERT_FALSE(release) << comment;
    EXPECT_NE(release.error().find(refusal), std::string::npos) << release.error();
  }
}

TEST(SignedRelease, HoldsOnlyForTheOfferedNewerReleaseOfThisCopysKind) {
  const SignedRelease release{"0.2.0", "msi"};
  EXPECT_TRUE(checkSignedRelease(release, "0.2.0", "0.1.1", "msi"));
  const struct {
    std::string offered, running, kind, refusal;
  } cases[] = {
      {"99.0.0", "0.1.1", "msi", "Version 0.2.0, angeboten wurde 99.0.0"},
      {"0.2.0", "0.2.0", "msi", "nicht neuer als die laufende Version 0.2.0"},
      {"0.2.0", "1.0.0", "msi", "nicht neuer als die laufende Version 1.0.0"},
      {"0.2.0", "0.1.1", "nsis", "vom Typ \"msi\", diese Installation vom Typ \"nsis\""},
      {"0.2.0", "0.1.1", "", "kennt ihren Pakettyp nicht"},
  };
  for (const auto& c : cases) {
    const Status checked = checkSignedRelease(release, c.offered, c.running, c.kind);
    ASSERT_FALSE(checked) << c.refusal;
    EXPECT_NE(checked.error().find(c.refusal), std::string::npos) << checked.error();
  }
}

}  // namespace
}  // namespace orvalen
