#include "updater/update_manifest.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

using Json = nlohmann::json;

const UpdateIdentity kLinux{"0.1.1", "Orvalen Studio",    "linux", "x86_64",
                            "deb",   "com.orvalen.studio"};

// The name goes into both fields, so a result shows which entry was picked and that its address
// and signature belong together.
Json entry(const std::string& name) {
  return {{"url", "https://example.org/" + name}, {"signature", "sig-" + name}};
}

TEST(UpdateManifest, ReadsTheVersionNotesAndDate) {
  struct Case {
    const char* name;
    Json manifest;
    const char* version;
    std::optional<std::string> notes;
    std::optional<std::string> date;
  };
  const Json everywhere = entry("all");
  // `everywhere` lacks only a version, which each case adds along with whatever else it tests. The
  // members go into a copy, so no case sees those of another.
  const auto with = [&](Json extra) {
    Json manifest = everywhere;
    manifest.update(extra);
    return manifest;
  };
  // "Release Mai" is no version, so that case would fail if "name" were read although "version" is
  // there. A null counts as absent, and the offset +00:00 comes back as Z.
  const Case cases[] = {
      {"plain", with({{"version", "0.2.0"}}), "0.2.0", std::nullopt, std::nullopt},
      {"one v", with({{"version", "v0.2.0"}}), "0.2.0", std::nullopt, std::nullopt},
      {"several v", with({{"version", "vvv0.2.0"}}), "0.2.0", std::nullopt, std::nullopt},
      {"alias name", with({{"name", "v1.0.0-rc.1+7"}}), "1.0.0-rc.1+7", std::nullopt, std::nullopt},
      {"version before name", with({{"version", "0.3.0"}, {"name", "Release Mai"}}), "0.3.0",
       std::nullopt, std::nullopt},
      {"notes and date",
       with({{"version", "0.2.0"}, {"notes", "Neu"}, {"pub_date", "2025-06-01T12:30:00+00:00"}}),
       "0.2.0", "Neu", "2025-06-01T12:30:00Z"},
      {"null notes and date",
       with({{"version", "0.2.0"}, {"notes", nullptr}, {"pub_date", nullptr}}), "0.2.0",
       std::nullopt, std::nullopt},
      {"unknown members ignored", with({{"version", "0.2.0"}, {"channel", 3}}), "0.2.0",
       std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto parsed = parseUpdateManifest(c.manifest);
    ASSERT_TRUE(parsed.ok()) << c.name << ": " << parsed.error();
    EXPECT_EQ(toString(parsed.value().version), c.version) << c.name;
    EXPECT_EQ(parsed.value().notes, c.notes) << c.name;
    EXPECT_EQ(parsed.value().date, c.date) << c.name;
    // The document is kept unchanged: a leading "v" and the unknown "channel" are still in it.
    EXPECT_EQ(parsed.value().raw, c.manifest) << c.name;
  }
}

TEST(UpdateManifest, RefusesManifestsThatCannotBeUsed) {
  struct Case {
    const char* name;
    Json manifest;
    const char* mentions;
  };
  // A manifest that would be accepted. The cases below, apart from the one that is no object,
  // change a single member of it, so the refusal must come from that member.
  const Json valid = {{"version", "0.2.0"}, {"url", "https://example.org/p"}, {"signature", "s"}};
  const auto changed = [&](const char* key, Json value) {
    Json manifest = valid;
    // A discarded value marks a member to be removed. A null could not do that, as it would be
    // stored as a member whose value is null.
    if (value.is_discarded()) {
      manifest.erase(key);
    } else {
      manifest[key] = value;
    }
    return manifest;
  };
  const Json gone = Json(Json::value_t::discarded);
  // "vv" has nothing left once its leading letters are dropped. In the last two cases the
  // top-level "url" and "signature" are still valid, yet they do not stand in for a "platforms"
  // that is malformed.
  const Case cases[] = {
      {"not an object", Json::array({1}), "Objekt"},
      {"no version", changed("version", gone), "version"},
      {"version a number", changed("version", 2), "version"},
      {"version not semantic", changed("version", "v0.2"), "0.2"},
      {"version only v", changed("version", "vv"), "Versionsnummer"},
      {"date not RFC 3339", changed("pub_date", "2025-06-01 12:30"), "RFC 3339"},
      {"date a number", changed("pub_date", 20250601), "pub_date"},
      {"notes a list", changed("notes", Json::array()), "notes"},
      {"no url without platforms", changed("url", gone), "url"},
      {"no signature without platforms", changed("signature", gone), "signature"},
      {"url not a URL", changed("url", "nur Text"), "URL"},
      {"platforms not an object", changed("platforms", Json::array()), "platforms"},
      {"platform without signature",
       changed("platforms", {{"linux-x86_64", {{"url", "https://example.org/p"}}}}), "signature"},
  };
  for (const Case& c : cases) {
    const auto parsed = parseUpdateManifest(c.manifest);
    ASSERT_FALSE(parsed.ok()) << c.name;
    EXPECT_NE(parsed.error().find(c.mentions), std::string::npos)
        << c.name << ": " << parsed.error();
  }
}

TEST(UpdateManifest, PlatformKeysFollowTheIdentity) {
  EXPECT_EQ(platformKeys(kLinux, std::nullopt),
            (std::vector<std::string>{"linux-x86_64-deb", "linux-x86_64"}));
  EXPECT_EQ(
      platformKeys({"0.1.1", "Orvalen Studio", "windows", "x86_64", "msi", "com.orvalen.studio"},
                   std::nullopt),
      (std::vector<std::string>{"windows-x86_64-msi", "windows-x86_64"}));
  EXPECT_EQ(platformKeys({"0.1.1", "Orvalen Studio", "windows", "x86_64", "", "com.orvalen.studio"},
                         std::nullopt),
            (std::vector<std::string>{"windows-x86_64"}));
  EXPECT_EQ(platformKeys(kLinux, "linux-aarch64"), (std::vector<std::string>{"linux-aarch64"}));
}

TEST(UpdateManifest, ChoosesTheFirstCandidateThatTheManifestHolds) {
  struct Case {
    const char* name;
    Json platforms;  // null: top-level url and signature instead
    std::optional<std::string> target;
    std::optional<std::string> chosen;  // nothing: the choice fails
  };
  // In the first case the manifest's map sorts "linux-x86_64" ahead of "linux-x86_64-deb", so
  // choosing "deb" shows that the order of the wanted keys decides. An empty object and null
  // differ: the first offers no package, the second stands for one package for all.
  const Case cases[] = {
      {"both keys",
       {{"linux-x86_64", entry("plain")}, {"linux-x86_64-deb", entry("deb")}},
       std::nullopt,
       "deb"},
      {"only the short key", {{"linux-x86_64", entry("plain")}}, std::nullopt, "plain"},
      {"neither key", {{"windows-x86_64", entry("win")}}, std::nullopt, std::nullopt},
      {"empty platforms", Json::object(), std::nullopt, std::nullopt},
      {"target replaces the keys",
       {{"linux-x86_64-deb", entry("deb")}, {"custom", entry("custom")}},
       "custom",
       "custom"},
      {"target missing", {{"linux-x86_64-deb", entry("deb")}}, "custom", std::nullopt},
      {"no platforms: one package for all", nullptr, std::nullopt, "all"},
      {"no platforms, any target", nullptr, "custom", "all"},
  };
  for (const Case& c : cases) {
    // An older release must have the platform too: the choice does not look at it.
    for (const char* version : {"0.2.0", "0.0.1"}) {
      Json manifest = {{"version", version}};
      if (c.platforms.is_null()) {
        manifest.update(entry("all"));
      } else {
        manifest["platforms"] = c.platforms;
      }
      const auto parsed = parseUpdateManifest(manifest);
      // Reading succeeds even where no package fits; only the choice after it may fail.
      ASSERT_TRUE(parsed.ok()) << c.name << ": " << parsed.error();
      const auto chosen = choosePlatform(parsed.value(), platformKeys(kLinux, c.target));
      if (c.chosen) {
        ASSERT_TRUE(chosen.ok()) << c.name << ": " << chosen.error();
        EXPECT_EQ(chosen.value().url, "https://example.org/" + *c.chosen) << c.name;
        EXPECT_EQ(chosen.value().signature, "sig-" + *c.chosen) << c.name;
      } else {
        ASSERT_FALSE(chosen.ok()) << c.name;
        // The first wanted key is the target when there is one and "linux-x86_64-deb" otherwise;
        // the failure must name it.
        EXPECT_NE(chosen.error().find(platformKeys(kLinux, c.target).front()), std::string::npos)
            << chosen.error();
      }
    }
  }
}

// The server's answer as text: what does not parse, or would overflow the stack once
// parsed (the manifest is copied and handed to the page), is refused with a reason.
TEST(UpdateManifest, ReadsTheAnswerTextWithinBounds) {
  // The brackets are balanced and so form valid JSON, which leaves the depth as the only reason to
  // refuse it.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  // Written without the outer braces, so that a case can add a member or leave out the closing
  // brace.
  const std::string common = R"("version":"0.2.0","url":"https://example.org/a","signature":"s")";
  struct Case {
    const char* name;
    std::string text;
    const char* error;  // nullptr: read
  };
  // The deep member is an unknown one, which parseUpdateManifest would ignore; the refusal has to
  // come from the bounded parsing before it.
  const Case cases[] = {
      {"a manifest", "{" + common + "}", nullptr},
      {"not JSON", "{" + common, "kein gültiges JSON"},
      {"an unknown member nested 200000 levels deep", "{" + common + R"(,"x":)" + deep + "}",
       "verschachtelt"},
  };
  for (const Case& c : cases) {
    const auto read = readUpdateManifest(c.text);
    if (c.error == nullptr) {
      ASSERT_TRUE(read.ok()) << c.name << ": " << read.error();
      EXPECT_EQ(toString(read.value().version), "0.2.0") << c.name;
    } else {
      ASSERT_FALSE(read.ok()) << c.name;
      EXPECT_NE(read.error().find(c.error), std::string::npos) << c.name << ": " << read.error();
    }
  }
}

}  // namespace
}  // namespace orvalen
