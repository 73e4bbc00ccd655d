/*
 * Runs inlineScripts over a table of small documents and compares the whole returned vector, so a
 * missing, extra, reordered or altered script fails the case.
 */
#include "html_scripts.hpp"

#include <gtest/gtest.h>

namespace orvalen::tools {
namespace {

struct Case {
  const char* name;
  // GoogleTest finds this by argument-dependent lookup and prints the name for a failing case, not
  // a dump of the struct's bytes.
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
  const char* html;
  std::vector<std::string> expected;
};

class InlineScriptsTest : public testing::TestWithParam<Case> {};

TEST_P(InlineScriptsTest, FindsInlineScriptTextsInDocumentOrder) {
  EXPECT_EQ(inlineScripts(GetParam().html), GetParam().expected);
}

// The lambda turns each case's name into part of the test's name, so names must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Documents, InlineScriptsTest,
    testing::Values(
        Case{"external_skipped",
             R"(<script type="module" src="/static/a.js"></script><script>one()</script>)",
             {"one()"}},
        Case{"upper_case_and_attributes",
             R"(<SCRIPT nonce="x" data-src="no">two()</SCRIPT><script
>three()</script>)",
             {"two()", "three()"}},
        Case{"comment_ignored",
             R"(<!-- <script>hidden()</script> --><script>shown()</script>)",
             {"shown()"}},
        Case{"src_unquoted", R"(<script src=/a.js></script><script>x</script>)", {"x"}},
        Case{"quoted_gt_in_attribute", R"(<script data-x="a>b">y</script>)", {"y"}},
        Case{"empty_inline_script_counts", R"(<script></script>)", {""}},
        Case{"not_a_script_tag", R"(<scripts>no</scripts><noscript>n</noscript>)", {}},
        Case{
            "exact_bytes_kept", "<script>\n  let a = \"ü\";\n</script>", {"\n  let a = \"ü\";\n"}}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace orvalen::tools
