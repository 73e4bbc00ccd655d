/*
 * Runs checkForUpdate over real HTTPS connections to two local servers. One has a certificate that
 * the test CA file vouches for, the other does not. Both live for the whole suite, and routes and
 * logged requests pile up across the tests. Tests that look into the log therefore use paths or
 * query strings of their own, such as "/none?headers", to find their request again.
 */
#include "updater/update_check.hpp"

#include <gtest/gtest.h>

#include "testing/updater_fixtures.hpp"
#include "testing/updater_https_server.hpp"

namespace orvalen {
namespace {

using Json = nlohmann::json;
using testing::HttpsTestServer;
using testing::testCertificates;

// Version 0.1.1 is what every served release is measured against, and the platform values lead to
// the key "linux-x86_64-deb".
const UpdateIdentity kIdentity{"0.1.1", "Orvalen Studio",    "linux", "x86_64",
                               "deb",   "com.orvalen.studio"};

// Carries a single package under the key that fits kIdentity, so with this manifest the version
// alone decides whether an update is offered.
Json manifest(const std::string& version) {
  return {{"version", version},
          {"notes", "Neu in " + version},
          {"pub_date", "2025-06-01T12:00:00Z"},
          {"platforms",
           {{"linux-x86_64-deb",
             {{"url", "https://127.0.0.1/orvalen.deb"}, {"signature", "c2lnbmF0dXI="}}}}}};
}

// Nothing listens on port 1, so a connection there fails at once.
const std::string kUnreachable = "https://127.0.0.1:1/studio/latest.json";

class UpdateCheckTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. Tests may add further routes to the running
  // server later.
  static void SetUpTestSuite() {
    const auto& tls = testCertificates();
    server_ = std::make_unique<HttpsTestServer>(tls.serverCertificate, tls.serverKey);
    stranger_ = std::make_unique<HttpsTestServer>(tls.strangerCertificate, tls.strangerKey);
    server_->serve("/newer", 200, manifest("0.2.0").dump());
    server_->serve("/none", 204, "");
    server_->serve("/missing", 404, "nicht hier");
    server_->serve("/garbage", 200, "<html>kein JSON</html>", "text/html");
    // Valid JSON without a version, unlike "/garbage", which is no JSON at all; the two fail with
    // different messages.
    server_->serve("/no-version", 200, R"({"url": "https://x/p", "signature": "s"})");
    // The same good manifest as on the trusted server, so that the certificate is the only thing
    // that can make a check against it fail.
    stranger_->serve("/newer", 200, manifest("0.2.0").dump());
  }
  // The servers are static and would otherwise live on until the program ends.
  static void TearDownTestSuite() {
    server_.reset();
    stranger_.reset();
  }

  static Result<std::optional<FoundUpdate>> check(const std::vector<std::string>& endpoints,
                                                  CheckOptions options = {}) {
    return checkForUpdate(endpoints, kIdentity, options, testCertificates().caFile.string());
  }
  static std::string at(const std::string& path) { return server_->url(path); }
  // Compares the whole request target including the query, over all requests since the suite
  // began.
  static bool asked(const std::string& target) {
    for (const auto& request : server_->requests()) {
      if (request.target == target) return true;
    }
    return false;
  }

  // Static because GoogleTest makes a new fixture object for each test, while the servers must
  // outlast them.
  static inline std::unique_ptr<HttpsTestServer> server_;
  static inline std::unique_ptr<HttpsTestServer> stranger_;
};

TEST_F(UpdateCheckTest, FindsANewerRelease) {
  const auto found = check({at("/newer")});
  ASSERT_TRUE(found.ok()) << found.error();
  ASSERT_TRUE(found.value().has_value());
  EXPECT_EQ(toString(found.value()->manifest.version), "0.2.0");
  EXPECT_EQ(found.value()->package.url, "https://127.0.0.1/orvalen.deb");
  // The manifest must also keep the JSON just as it was served.
  EXPECT_EQ(found.value()->manifest.raw, manifest("0.2.0"));
}

TEST_F(UpdateCheckTest, WalksTheEndpointsByTheirAnswers) {
  struct Case {
    const char* name;
    std::vector<std::string> endpoints;
    // Tells three results apart: true for an offered release, false for a successful check without
    // one, nothing for a failure.
    std::optional<bool> newer;  // nothing: the check fails
    const char* mentions;       // in the failure
  };
  // The order of the endpoints is what matters here. An unreachable server followed by a 404 still
  // reports the unreachable one, because a 404 is not remembered, whereas an unreadable manifest
  // is and replaces the earlier failure.
  const Case cases[] = {
      {"204 means nothing new", {at("/none"), at("/newer?after-204")}, false, ""},
      {"404 alone", {at("/missing")}, std::nullopt, "keine gültige Version"},
      {"404, then a manifest", {at("/missing"), at("/newer")}, true, ""},
      {"transport failure, then a manifest", {kUnreachable, at("/newer")}, true, ""},
      {"transport failure alone", {kUnreachable}, std::nullopt, "nicht erreichbar"},
      {"transport failure outlives a later 404",
       {kUnreachable, at("/missing")},
       std::nullopt,
       "nicht erreichbar"},
      {"unreadable manifest, then 404",
       {at("/garbage"), at("/missing")},
       std::nullopt,
       "kein gültiges JSON"},
      {"a later unreadable manifest replaces a transport failure",
       {kUnreachable, at("/no-version")},
       std::nullopt,
       "\"version\" fehlt"},
      {"unreadable manifest, then a good one", {at("/garbage"), at("/newer")}, true, ""},
      {"no endpoints", {}, std::nullopt, "keine Update-Adresse"},
      {"placeholders that make no URL",
       {"https://{{target}} {{arch}}/x"},
       std::nullopt,
       "keine gültige URL"},
  };
  for (const Case& c : cases) {
    const auto found = check(c.endpoints);
    // Tests whether an outcome is expected at all, not its value: a case with false still needs
    // the check to succeed.
    if (c.newer) {
      ASSERT_TRUE(found.ok()) << c.name << ": " << found.error();
      EXPECT_EQ(found.value().has_value(), *c.newer) << c.name;
    } else {
      ASSERT_FALSE(found.ok()) << c.name;
      EXPECT_NE(found.error().find(c.mentions), std::string::npos)
          << c.name << ": " << found.error();
    }
  }
  // After a 204 the later endpoints are not asked.
  EXPECT_FALSE(asked("/newer?after-204"));
}

TEST_F(UpdateCheckTest, RefusesAServerWhoseCertificateTheCaFileDoesNotVouchFor) {
  const auto found = check({stranger_->url("/newer")});
  ASSERT_FALSE(found.ok());
  EXPECT_NE(found.error().find("nicht erreichbar"), std::string::npos) << found.error();
  // The connection must break off during the TLS handshake, before any request, with its headers,
  // reaches the server.
  EXPECT_TRUE(stranger_->requests().empty());
}

TEST_F(UpdateCheckTest, FillsThePlaceholdersIntoTheRequest) {
  // Routes are registered without a query; the check below adds "?q=1", which must arrive
  // unchanged.
  server_->serve("/linux/x86_64/0.1.1/deb", 204, "");
  server_->serve("/custom-key/x86_64", 204, "");
  // "%7B%7B" and "%7D%7D" are the percent-encoded braces, so a placeholder has to be filled in
  // that spelling too.
  ASSERT_TRUE(
      check({at("/{{target}}/{{arch}}/%7B%7Bcurrent_version%7D%7D/{{bundle_type}}?q=1")}).ok());
  EXPECT_TRUE(asked("/linux/x86_64/0.1.1/deb?q=1"));
  // The caller's target takes the place of "linux" in the address, while the architecture stays
  // that of the identity.
  ASSERT_TRUE(check({at("/{{target}}/{{arch}}")}, {.target = "custom-key"}).ok());
  EXPECT_TRUE(asked("/custom-key/x86_64"));
}

TEST_F(UpdateCheckTest, SendsAcceptUserAgentAndTheCallersHeaders) {
  ASSERT_TRUE(check({at("/none?headers")}, {.headers = {{"X-Kanal", "beta"}}}).ok());
  // Written in capitals on purpose: header names ignore case, so this one must replace the default
  // Accept and not be sent beside it.
  ASSERT_TRUE(check({at("/none?own-accept")}, {.headers = {{"ACCEPT", "text/plain"}}}).ok());
  std::map<std::string, httplib::Headers> sent;
  // A later request to the same target would overwrite an earlier one, hence the two different
  // queries.
  for (const auto& request : server_->requests()) sent[request.target] = request.headers;
  const httplib::Headers& plain = sent["/none?headers"];
  EXPECT_EQ(plain.count("Accept"), 1u);
  EXPECT_EQ(plain.find("Accept")->second, "application/json");
  EXPECT_EQ(plain.find("User-Agent")->second, "orvalen-studio-updater/0.1.1");
  EXPECT_EQ(plain.find("X-Kanal")->second, "beta");
  const httplib::Headers& own = sent["/none?own-accept"];
  EXPECT_EQ(own.count("Accept"), 1u);
  EXPECT_EQ(own.find("Accept")->second, "text/plain");
}

TEST_F(UpdateCheckTest, OffersOnlyNewerReleasesUnlessDowngradesAreAllowed) {
  struct Case {
    const char* remote;
    bool offered;
    bool offeredWithDowngrades;
  };
  // Against 0.1.1, the pre-release 0.1.1-rc.1 is older and the rebuilt 0.1.1+1 newer, while
  // 0.2.0-beta.1 is newer through its numbers. Leading "v"s, even several, do not count. The equal
  // version is not offered even with downgrades allowed.
  const Case cases[] = {
      {"0.1.1", false, false},      {"0.1.0", false, true},      {"0.1.1+1", true, true},
      {"0.2.0-beta.1", true, true}, {"0.1.1-rc.1", false, true}, {"v0.2.0", true, true},
      {"vvv1.0.0", true, true},
  };
  for (const Case& c : cases) {
    const std::string path = "/version/" + std::string(c.remote);
    server_->serve(path, 200, manifest(c.remote).dump());
    for (const bool downgrades : {false, true}) {
      const auto found = check({at(path)}, {.allowDowngrades = downgrades});
      ASSERT_TRUE(found.ok()) << c.remote << ": " << found.error();
      EXPECT_EQ(found.value().has_value(), downgrades ? c.offeredWithDowngrades : c.offered)
          << c.remote << (downgrades ? " with downgrades" : "");
    }
  }
}

TEST_F(UpdateCheckTest, AManifestWithoutThisPlatformFailsAlsoForAnOlderRelease) {
  for (const char* version : {"0.2.0", "0.0.9"}) {
    Json other = manifest(version);
    // Moves the package to a Windows key, leaving nothing for this Linux copy.
    other["platforms"] = {{"windows-x86_64", other["platforms"]["linux-x86_64-deb"]}};
    const std::string path = "/windows-only/" + std::string(version);
    server_->serve(path, 200, other.dump());
    const auto found = check({at(path)});
    ASSERT_FALSE(found.ok()) << version;
    // The message must name the keys that were tried, the one with the package kind before the
    // general one. For 0.0.9 this shows that the platform is chosen before the version's age
    // matters.
    EXPECT_NE(found.error().find("linux-x86_64-deb, linux-x86_64"), std::string::npos)
        << found.error();
  }
}

}  // namespace
}  // namespace orvalen
