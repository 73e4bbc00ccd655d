/*
 * Checks how buildPagePolicy rewrites a page and its policy, and that the system nonce source does
 * not repeat itself. Each table row runs through one parameterised test: its page, configured
 * policy and hash lists go in, and the returned html and policy must match the row's texts
 * exactly. A counter supplies the nonces there, so they are known in advance. The last test draws
 * from the real source and looks only for repeats.
 */
#include "assets/page_policy.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace orvalen {
namespace {

struct Case {
  const char* name;
  // GoogleTest calls this to print a failing row by its name instead of dumping the object's
  // bytes.
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
  std::string html;
  const char* configured;
  // Views into string literals, which live as long as the program; a view of a temporary string
  // would dangle by the time the test runs.
  std::vector<std::string_view> global, page;
  std::string expectedHtml, expectedPolicy;
};

class PagePolicyTest : public ::testing::TestWithParam<Case> {};

TEST_P(PagePolicyTest, ExtendsTheConfiguredPolicy) {
  const Case& c = GetParam();
  // Incremented before use, so the first nonce is 42 and the second 43; script placeholders are
  // filled before style ones.
  std::uint64_t next = 41;
  const ServedPage page =
      buildPagePolicy(c.html, c.configured, c.global, c.page, [&] { return ++next; }).value();
  EXPECT_EQ(page.html, c.expectedHtml);
  EXPECT_EQ(page.policy, c.expectedPolicy);
}

// Row names become test names, so they must be unique and hold only letters, digits and
// underscores. In the last row the policy splits at ";" into three parts: the empty one writes
// nothing, runs of blanks shrink to one, and the absent script-src is added at the end with
// 'self'.
INSTANTIATE_TEST_SUITE_P(
    Pages, PagePolicyTest,
    ::testing::Values(Case{"unchanged_without_nonces_or_hashes",
                           "<p>x</p>",
                           "default-src 'self'; script-src 'none'",
                           {},
                           {},
                           "<p>x</p>",
                           "default-src 'self'; script-src 'none'"},
                      Case{"hashes_after_self",
                           "<p>x</p>",
                           "script-src 'self' 'unsafe-inline'",
                           {"'sha256-a'"},
                           {"'sha256-b'"},
                           "<p>x</p>",
                           "script-src 'self' 'unsafe-inline' 'sha256-a' 'sha256-b'"},
                      Case{"missing_directive_created_with_self",
                           "<p>x</p>",
                           "default-src 'self'",
                           {"'sha256-a'"},
                           {},
                           "<p>x</p>",
                           "default-src 'self'; script-src 'self' 'sha256-a'"},
                      Case{"self_added_when_lacking",
                           "<p>x</p>",
                           "script-src https://cdn",
                           {},
                           {"'sha256-b'"},
                           "<p>x</p>",
                           "script-src https://cdn 'self' 'sha256-b'"},
                      Case{"script_nonces_before_hashes",
                           "<script nonce=\"__ORVALEN_SCRIPT_NONCE__\">a</script><script "
                           "nonce=\"__ORVALEN_SCRIPT_NONCE__\">b</script>",
                           "script-src 'self'",
                           {"'sha256-a'"},
                           {},
                           "<script nonce=\"42\">a</script><script nonce=\"43\">b</script>",
                           "script-src 'self' 'nonce-42' 'nonce-43' 'sha256-a'"},
                      Case{"style_nonce_only_touches_style_src",
                           "<style nonce=\"__ORVALEN_STYLE_NONCE__\">b{}</style>",
                           "style-src 'self' 'unsafe-inline'; script-src 'self'",
                           {},
                           {},
                           "<style nonce=\"42\">b{}</style>",
                           "style-src 'self' 'unsafe-inline' 'nonce-42'; script-src 'self'"},
                      Case{"messy_whitespace_normalised",
                           "",
                           "  default-src  'self' ;;img-src data:  ",
                           {},
                           {"'sha256-c'"},
                           "",
                           "default-src 'self'; img-src data:; script-src 'self' 'sha256-c'"}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Drawn from the system in batches: no value may repeat, also across batches.
TEST(SecureNonceSource, NeverRepeatsAValue) {
  // The pool holds 64 numbers per thread, so 300 draws refill it at least four times.
  const NonceSource next = secureNonceSource();
  std::set<std::uint64_t> seen;
  for (int i = 0; i < 300; ++i) EXPECT_TRUE(seen.insert(next().value()).second);
}

}  // namespace
}  // namespace orvalen
