/*
 * Runs resolveAsset against a small in-memory table and checks which entry answers a path, with
 * what type, body and policy. The fixture fills the table anew for each test and supplies nonces
 * from a counter, so a test can tell which number a page received. Beyond the path table, the
 * tests cover fresh nonces, hash order, bodies that cannot be expanded, repair of invalid UTF-8,
 * and failing nonce draws. Some resolve a page twice, because a page without placeholders takes
 * its second answer partly from the table's memo.
 */
#include "assets/resolve_asset.hpp"

#include <gtest/gtest.h>

#include "testing/map_asset_table.hpp"

namespace orvalen {
namespace {

// Already in normalised form, with single blanks and "; " between directives, so a page that adds
// nothing gets exactly this text back.
constexpr std::string_view kPolicy =
    "default-src 'self'; style-src 'self' 'unsafe-inline'; script-src 'self' 'unsafe-inline'";
const std::string kIndex = "<!doctype html><title>index</title><script>boot()</script>";
const std::string kNotFound =
    "<!doctype html><style nonce=\"__ORVALEN_STYLE_NONCE__\">b{}</style><p>404</p>";
const std::string kScript = "console.log('app')";

class ResolveAssetTest : public ::testing::Test {
 protected:
  // Several entries set content against suffix: image.txt starts with the PNG signature and is
  // served as image/png, while drawing.svg starts with "BM" and keeps its type because ".svg" is
  // exempt from signatures. The bytes given to addRaw do not expand, so that entry is passed over
  // like a missing one.
  ResolveAssetTest() {
    table.add("/index.html", kIndex, {"'sha256-inline'"});
    table.add("/404.html", kNotFound);
    table.add("/404/index.html", kNotFound);
    table.add("/index.txt", "payload");
    table.add("/static/app-1a2b.js", kScript);
    table.add("/static/image.txt", std::string("\x89PNG\r\n\x1A\n....", 12));
    table.add("/static/drawing.svg", "BM<svg/>");
    table.add("/docs/index.html", "<p>docs</p>");
    table.addRaw("/broken.html", {0xde, 0xad, 0xbe, 0xef});
    table.add("/ü.txt", "umlaut");
    table.add("/NOTICE", "<p>no suffix</p>");
    table.setGlobalHashes({"'sha256-global'"});
  }

  Result<ResolvedAsset> resolve(std::string_view path) {
    return resolveAsset(table, path, kPolicy, [this] { return ++nonce; });
  }

  testing::MapAssetTable table;
  // Raised before each draw, so the first nonce is 1001 and the member afterwards holds the last
  // number handed out.
  std::uint64_t nonce = 1000;
};

struct Case {
  const char* path;
  std::string body;
  const char* mime;
  // Whether the answer must carry a policy; other types must come without one.
  bool html;
};

TEST_F(ResolveAssetTest, ServesEachPathByItsKeyOrFallback) {
  // "/kb" is tried as "/kb", "/kb.html" and "/kb/index.html" before "/index.html" answers.
  // "/index.txt%2F." decodes to "/index.txt/.", whose "." part is dropped, leaving the key
  // "/index.txt". A ".." part stays in the key, so "/static/../index.txt" matches no entry and
  // also ends at the index.
  const Case cases[] = {
      {"", kIndex, "text/html", true},
      {"/", kIndex, "text/html", true},
      {"/index.html", kIndex, "text/html", true},
      {"/kb", kIndex, "text/html", true},
      {"/video", kIndex, "text/html", true},
      // The type is the served entry's: the fallback page stays HTML with its policy.
      {"/missing.js", kIndex, "text/html", true},
      {"/index.txt%2F.", "payload", "text/plain", false},
      {"/index.txt%2F", "payload", "text/plain", false},
      {"/index.txt/.", "payload", "text/plain", false},
      {"/NOTICE", "<p>no suffix</p>", "text/html", true},
      {"/index.txt", "payload", "text/plain", false},
      {"/static/app-1a2b.js", kScript, "text/javascript", false},
      {"/static\\app-1a2b.js", kScript, "text/javascript", false},
      {"//static/./app-1a2b.js", kScript, "text/javascript", false},
      {"/static/app%2D1a2b.js", kScript, "text/javascript", false},
      {"/%2Fstatic%2Fapp-1a2b.js", kScript, "text/javascript", false},
      {"/static/image.txt", std::string("\x89PNG\r\n\x1A\n....", 12), "image/png", false},
      {"/static/drawing.svg", "BM<svg/>", "image/svg+xml", false},
      {"/docs", "<p>docs</p>", "text/html", true},
      {"/docs/", "<p>docs</p>", "text/html", true},
      {"/%C3%BC.txt", "umlaut", "text/plain", false},
      // An invalid byte becomes U+FFFD and matches nothing, so index.html answers.
      {"/%FF.txt", kIndex, "text/html", true},
      {"/static/../index.txt", kIndex, "text/html", true},
      {"/broken.html", kIndex, "text/html", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto asset = resolve(c.path);
    // Fatal, because the checks below read value(), which needs a successful result.
    ASSERT_TRUE(asset.ok()) << asset.error();
    EXPECT_EQ(asset.value().mimeType, c.mime);
    EXPECT_EQ(asset.value().policy.has_value(), c.html);
    EXPECT_EQ(asset.value().body, c.body);
  }
}

TEST_F(ResolveAssetTest, NotFoundPageIsServedForBothNamesWithAFreshStyleNonce) {
  std::vector<std::string> nonces;
  // All of these end at "/404.html": "/404/" loses its slash first, and ".html" is tried before
  // "/index.html".
  for (const char* path : {"/404", "/404/", "/404.html", "/404"}) {
    SCOPED_TRACE(path);
    const auto asset = resolve(path);
    ASSERT_TRUE(asset.ok()) << asset.error();
    EXPECT_EQ(asset.value().mimeType, "text/html");
    // The page has one placeholder, so each serve draws exactly one number, and it must appear in
    // both body and policy for the browser to accept the style.
    const std::string expected = std::to_string(nonce);
    EXPECT_NE(asset.value().body.find("nonce=\"" + expected + "\""), std::string::npos);
    EXPECT_NE(asset.value().policy->find("'nonce-" + expected + "'"), std::string::npos);
    EXPECT_EQ(asset.value().body.find("__ORVALEN_STYLE_NONCE__"), std::string::npos);
    nonces.push_back(expected);
  }
  EXPECT_NE(nonces[0], nonces[3]);
}

TEST_F(ResolveAssetTest, IndexPolicyListsGlobalThenPageHashes) {
  const auto asset = resolve("/");
  ASSERT_TRUE(asset.ok()) << asset.error();
  EXPECT_EQ(*asset.value().policy,
            "default-src 'self'; style-src 'self' 'unsafe-inline'; script-src 'self' "
            "'unsafe-inline' 'sha256-global' 'sha256-inline'");
}

TEST_F(ResolveAssetTest, NothingAnswersWhenIndexItselfIsUnusable) {
  testing::MapAssetTable broken;
  // These bytes do not expand, so each fallback fails, the last one included, and the loop ends in
  // NotFound. The error quotes the path as requested, before decoding.
  broken.addRaw("/index.html", {1, 2, 3});
  broken.add("/app.js", kScript);
  const auto page = resolveAsset(broken, "/kb", kPolicy, [] { return 1ull; });
  ASSERT_FALSE(page.ok());
  EXPECT_EQ(page.kind(), ErrorKind::NotFound);
  EXPECT_EQ(page.error(), "nicht gefunden: /kb");
  EXPECT_TRUE(resolveAsset(broken, "/app.js", kPolicy, [] { return 1ull; }).ok());
}

TEST_F(ResolveAssetTest, InvalidUtf8InHtmlIsReplacedNotRefused) {
  // The literal is split after \xFF because "b" is a hex digit and would otherwise be read as part
  // of the escape.
  table.add("/bad.html",
            "<p>a\xFF"
            "b</p>");
  // Also when the page is served again, from what its first serve found out.
  for (int serve = 0; serve < 2; ++serve) {
    const auto asset = resolve("/bad.html");
    ASSERT_TRUE(asset.ok()) << asset.error();
    // The byte FF becomes U+FFFD, encoded EF BF BD. The second serve expands the stored body
    // again, so it must repeat the repair, which it does because the memo kept validUtf8 as false.
    EXPECT_EQ(asset.value().body,
              "<p>a\xEF\xBF\xBD"
              "b</p>");
  }
}

// What a first serve of a page without placeholders found out stands for the next
// serves of that table with that policy, and for nothing else.
TEST_F(ResolveAssetTest, ServesAPageAgainAsItServedItFirst) {
  const auto first = resolve("/");
  // "/kb" falls back to the same entry as "/", so this serve finds the remembered facts.
  const auto again = resolve("/kb");
  ASSERT_TRUE(first.ok() && again.ok());
  EXPECT_EQ(again.value().body, first.value().body);
  EXPECT_EQ(again.value().policy, first.value().policy);

  // The memo keeps one policy per entry and compares it on lookup, so another configured policy
  // misses and is extended from scratch.
  const std::string_view other = "default-src 'none'";
  const auto otherPolicy = resolveAsset(table, "/", other, [] { return 1ull; });
  ASSERT_TRUE(otherPolicy.ok()) << otherPolicy.error();
  EXPECT_EQ(*otherPolicy.value().policy,
            "default-src 'none'; script-src 'self' 'sha256-global' 'sha256-inline'");

  testing::MapAssetTable otherTable;
  otherTable.add("/index.html", "<p>anders</p>");
  const auto fromOtherTable = resolveAsset(otherTable, "/", kPolicy, [] { return 1ull; });
  ASSERT_TRUE(fromOtherTable.ok()) << fromOtherTable.error();
  EXPECT_EQ(fromOtherTable.value().body, "<p>anders</p>");
  // This table has no hashes and the page no placeholders, so neither directive is extended.
  EXPECT_EQ(*fromOtherTable.value().policy, kPolicy);
}

// Without nonces a page with placeholders is not served at all, never with a
// placeholder left; a page without any needs none.
TEST_F(ResolveAssetTest, APageIsNotServedWhenItsNoncesCannotBeDrawn) {
  const NonceSource failing = [] {
    return Result<std::uint64_t>::failure(ErrorKind::Unavailable, "keine Zufallszahlen");
  };
  // A failed draw returns at once instead of moving on to the next fallback, so the caller sees
  // Unavailable and not the index page.
  const auto page = resolveAsset(table, "/404", kPolicy, failing);
  ASSERT_FALSE(page.ok());
  EXPECT_EQ(page.kind(), ErrorKind::Unavailable);
  EXPECT_EQ(page.error(), "keine Zufallszahlen");
  const auto index = resolveAsset(table, "/", kPolicy, failing);
  ASSERT_TRUE(index.ok()) << index.error();
  EXPECT_EQ(index.value().body, kIndex);
}

}  // namespace
}  // namespace orvalen
