/*
 * Checks that the build variant, not the caller's input, decides whether the loosening switches
 * work, and how strictly their values are read.
 */
#include "shell/shell_options.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

TEST(ShellOptions, TheShippedProgramHasNoSwitchThatLoosensTheWindow) {
  const char* argv[] = {"/usr/bin/orvalen-studio", "--automation", "--other"};
  // Both calls below get the same arguments and these same values, so the last parameter alone
  // accounts for the different results.
  const ShellEnvironment everythingOn{"1", "1", "1"};

  const ShellOptions shipped = parseShellOptions(3, argv, everythingOn, false);
  EXPECT_FALSE(shipped.automation);
  EXPECT_FALSE(shipped.development);
  EXPECT_FALSE(shipped.foreignPagesAllowed);
  EXPECT_FALSE(shipped.pageConsoleShown);
  // Kept for the restart after an update all the same.
  EXPECT_EQ(shipped.arguments, (std::vector<std::string>{"--automation", "--other"}));
  EXPECT_EQ(shipped.executable, "/usr/bin/orvalen-studio");

  const ShellOptions test = parseShellOptions(3, argv, everythingOn, true);
  EXPECT_TRUE(test.automation);
  EXPECT_TRUE(test.development);
  EXPECT_TRUE(test.foreignPagesAllowed);
  EXPECT_TRUE(test.pageConsoleShown);
}

TEST(ShellOptions, TheTestVariantTakesOnlyAnExactOne) {
  const char* argv[] = {"orvalen-studio-test"};
  // Near misses: a leading space, a doubled digit and an empty value must all count as off.
  for (const char* value : {"0", "", "true", "yes", " 1", "11"}) {
    const ShellOptions options = parseShellOptions(1, argv, {value, value, value}, true);
    EXPECT_FALSE(options.development) << value;
    EXPECT_FALSE(options.foreignPagesAllowed) << value;
    EXPECT_FALSE(options.pageConsoleShown) << value;
  }
  // Empty braces leave the three pointers null, which covers unset variables.
  EXPECT_FALSE(parseShellOptions(1, argv, {}, true).development);
}

}  // namespace
}  // namespace orvalen
