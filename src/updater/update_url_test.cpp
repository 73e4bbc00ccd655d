#include "updater/update_url.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

TEST(UpdateUrl, FillsBothPlaceholderForms) {
  const UpdateIdentity linux{"0.1.1", "Orvalen Studio",    "linux", "x86_64",
                             "deb",   "com.orvalen.studio"};
  const UpdateIdentity unmarked{"0.1.1+build\x01",   "Orvalen Studio", "windows", "x86_64", "",
                                "com.orvalen.studio"};
  struct Case {
    const char* endpoint;
    const UpdateIdentity& identity;
    std::optional<std::string> target;
    const char* expected;
  };
  const Case cases[] = {
      {"https://u.example/studio/latest.json", linux, std::nullopt,
       "https://u.example/studio/latest.json"},
      {"https://u.example/{{target}}/{{arch}}/{{current_version}}?kind={{bundle_type}}", linux,
       std::nullopt, "https://u.example/linux/x86_64/0.1.1?kind=deb"},
      {"https://u.example/%7B%7Btarget%7D%7D-%7B%7Barch%7D%7D/%7B%7Bcurrent_version%7D%7D", linux,
       std::nullopt, "https://u.example/linux-x86_64/0.1.1"},
      {"https://u.example/{{target}}/{{target}}", linux, "linux-custom",
       "https://u.example/linux-custom/linux-custom"},
      // "+" and control characters of the version are encoded; no kind is "unknown".
      {"https://u.example/{{current_version}}/{{bundle_type}}", unmarked, std::nullopt,
       "https://u.example/0.1.1%2Bbuild%01/unknown"},
      // Lower-case escapes are not the placeholder.
      {"https://u.example/%7b%7btarget%7d%7d", linux, std::nullopt,
       "https://u.example/%7b%7btarget%7d%7d"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fillPlaceholders(c.endpoint, c.identity, c.target), c.expected) << c.endpoint;
  }
}

TEST(UpdateUrl, KnowsHttpsAndValidUrls) {
  for (const char* url : {"https://u.example/x", "HTTPS://u.example/x", "hTtPs://u"}) {
    EXPECT_TRUE(usesHttps(url)) << url;
  }
  // "://" stands at 4 in "http" and "file", at 3 in "ftp" and at 6 in "httpss", while the last
  // three have none: no case gets as far as the letter comparison.
  for (const char* url : {"http://u.example/x", "ftp://u", "httpss://u", "https:/u", "u.example",
                          "file:///etc/passwd", ""}) {
    EXPECT_FALSE(usesHttps(url)) << url;
  }
  // Covers the ends of an authority: the path, a query directly behind the host, or the end of the
  // text, with userinfo and a bracketed host in between.
  for (const char* url :
       {"https://127.0.0.1:8443/studio/latest.json", "https://u.example", "https://u.example/",
        "https://user:pw@u.example:443/a?b=c#d", "https://[::1]:8443/x", "https://[::1]",
        "https://u.example?x", "https://u.example/%C3%BC", "https://u.example/ü"}) {
    EXPECT_TRUE(isValidUrl(url)) << url;
  }
  // The refusals come from different steps: "nur Text" fails on its blank, "1https" on its first
  // character, "user@:1" on the host left empty once the userinfo is gone, and "a[b]" on brackets
  // inside a name.
  for (const char* url :
       {"", "nur Text", "https://", "https://a b/", "https:///x", "://u.example", "1https://u",
        "https://u.example:/x", "https://u.example:65536/", "https://u.example:8x/",
        "https://[::1/x", "https://[]/", "https://[::1]x/", "https://u\r\n.example/",
        "https://u.example/\tx", "https://user@:1/", "https://a[b]/"}) {
    EXPECT_FALSE(isValidUrl(url)) << url;
  }
}

}  // namespace
}  // namespace orvalen
