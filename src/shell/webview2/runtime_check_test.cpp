#include "shell/webview2/runtime_check.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvalen::webview2 {
namespace {

// No WebView2 runtime is installed under Wine here; with message boxes suppressed the
// check answers at once instead of waiting for a click.
TEST(WebView2Runtime, FailsWithoutARuntimeAndSaysWhichOne) {
  ASSERT_EQ(_putenv_s("ORVALEN_NO_MESSAGE_BOXES", "1"), 0);
  const Status runtime = requireWebView2Runtime();
  ASSERT_FALSE(runtime);
  const std::string& text = runtime.error();
  EXPECT_TRUE(text.starts_with("the Microsoft Edge WebView2 Runtime is not installed (0x8"))
      << text;
  EXPECT_TRUE(text.ends_with(")")) << text;
}

}  // namespace
}  // namespace orvalen::webview2
