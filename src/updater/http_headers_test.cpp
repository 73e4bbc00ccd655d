/*
 * Checks the header rules shared by the HTTP code without any network: which headers may be sent,
 * how names compare, what requestHeaders puts together and how response lines are read. The tests
 * are mostly tables of input and expected result, so a new edge case is one more row.
 */
#include "updater/http_get.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

// A NUL inside a value needs std::string with an explicit length, since a plain literal would end
// at "a" and pass as sendable.
TEST(HttpHeaders, SendsOnlyHeadersThatCannotSplitTheRequest) {
  const std::pair<HttpHeader, bool> cases[] = {
      {{"Authorization", "Bearer abc"}, true},
      {{"X-Empty", ""}, true},
      {{"X-Umlaut", "Grüße"}, true},
      {{"", "value"}, false},
      {{"Two Words", "x"}, false},
      {{"Colon:", "x"}, false},
      {{"Semi;colon", "x"}, false},
      {{"Tab\t", "x"}, false},
      {{"X-Split", "a\r\nInjected: b"}, false},
      {{"X-Split", "a\nb"}, false},
      {{"X-Nul", std::string("a\0b", 3)}, false},
  };
  for (const auto& [header, sendable] : cases) {
    EXPECT_EQ(isSendableHeader(header), sendable) << header.first << ": " << header.second;
  }
}

TEST(HttpHeaders, ComparesNamesWithoutRegardToLetterCase) {
  EXPECT_TRUE(sameHeaderName("Content-Length", "content-length"));
  EXPECT_TRUE(sameHeaderName("ACCEPT", "Accept"));
  EXPECT_FALSE(sameHeaderName("Accept", "Accept-Encoding"));
  // Same length and different only in the last letter, so a comparison that stops early would be
  // caught.
  EXPECT_FALSE(sameHeaderName("Accept", "Accepu"));
}

TEST(HttpHeaders, AddsAcceptUnlessTheCallerGaveOne) {
  using Headers = std::vector<HttpHeader>;
  // The vectors are compared in order: the caller's headers come first, as spelled by the caller,
  // and an added Accept comes last.
  struct Case {
    Headers given;
    std::string accept;
    Headers sent;
  };
  const Case cases[] = {
      {{}, "application/json", {{"Accept", "application/json"}}},
      {{{"X-A", "1"}}, "", {{"X-A", "1"}}},
      {{{"X-A", "1"}}, "*/*", {{"X-A", "1"}, {"Accept", "*/*"}}},
      {{{"accept", "text/plain"}, {"X-B", ""}}, "*/*", {{"accept", "text/plain"}, {"X-B", ""}}},
  };
  for (const Case& c : cases) {
    const auto sent = requestHeaders(HttpOptions{.headers = c.given, .accept = c.accept});
    ASSERT_TRUE(sent) << sent.error();
    EXPECT_EQ(sent.value(), c.sent);
  }
  // The first header is valid, which shows that one bad name refuses the whole list and that the
  // message names the culprit.
  const auto refused = requestHeaders(HttpOptions{.headers = {{"X-A", "1"}, {"Bad Name", "x"}}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "ungültiger Anfrage-Header \"Bad Name\"");
}

TEST(HttpHeaders, ReadsResponseHeaderLines) {
  using Parsed = std::optional<HttpHeader>;
  const std::pair<const char*, Parsed> cases[] = {
      {"Content-Type: text/plain\r\n", HttpHeader{"Content-Type", "text/plain"}},
      {"Location:https://example.org/a:b", HttpHeader{"Location", "https://example.org/a:b"}},
      {"X-Empty:  \r\n", HttpHeader{"X-Empty", ""}},
      {"HTTP/1.1 200 OK\r\n", std::nullopt},
      {"\r\n", std::nullopt},
  };
  for (const auto& [line, parsed] : cases) EXPECT_EQ(parseHeaderLine(line), parsed) << line;

  // Two spellings of one name: the lookup must take the first, "5", and not the later "6".
  const ResponseHead head{200, {{"Content-Length", "5"}, {"content-length", "6"}}};
  EXPECT_EQ(head.header("CONTENT-LENGTH"), "5");
  EXPECT_EQ(head.header("Content-Type"), std::nullopt);
}

}  // namespace
}  // namespace orvalen
