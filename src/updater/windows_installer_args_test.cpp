/*
 * Pins the exact text and order of the installer parameters. Tables of cases drive the quoting and
 * the two builders, while joining and mode parsing are checked directly. Since whole strings and
 * lists are compared, a change in quoting, switches or order shows up here.
 */
#include "updater/windows_installer_args.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

using Strings = std::vector<std::string>;

// Each argument goes through both quoting functions, so a row shows where the rules part: a tab or
// "/" brings quotes for NSIS but not for msiexec.
TEST(WindowsInstallerArgs, QuotesForwardedArgumentsByTheTwoRules) {
  struct Case {
    const char* argument;
    const char* nsis;
    const char* msi;
  };
  const Case cases[] = {
      {"", R"("")", R"("""")"},
      {"plain", "plain", "plain"},
      {"a b", R"("a b")", R"(""a b"")"},
      {"--x=a b", R"("--x=a b")", R"(--x=""a b"")"},
      {"-x=a=b c", R"("-x=a=b c")", R"(-x=""a=b c"")"},
      {"x=a b", R"("x=a b")", R"(""x=a b"")"},
      {"a\tb", "\"a\tb\"", "a\tb"},
      {"/flag", R"("/flag")", "/flag"},
      {R"(say "hi")", R"("say \"hi\"")", R"(""say """"hi"""""")"},
      {R"(a"b)", R"(a\"b)", R"(""a""""b"")"},
      {R"(C:\dir\)", R"(C:\dir\)", R"(C:\dir\)"},
      {R"(C:\my dir\)", R"("C:\my dir\\")", R"(""C:\my dir\"")"},
      {R"(a\"b)", R"(a\\\"b)", R"(""a\""""b"")"},
      {R"(a\\b)", R"(a\\b)", R"(a\\b)"},
  };
  for (const Case& c : cases) {
    // The argument is printed on failure, since the loop alone would not tell which row broke.
    EXPECT_EQ(quoteForNsis(c.argument), c.nsis) << c.argument;
    EXPECT_EQ(quoteForMsi(c.argument), c.msi) << c.argument;
  }
}

TEST(WindowsInstallerArgs, NsisParametersPerMode) {
  struct Case {
    InstallMode mode;
    Strings forwarded;
    Strings extra;
    Strings expected;
  };
  // The last row fixes the order with all parts present: switches, "/UPDATE", "/ARGS", quoted
  // forwarded arguments, then the extra one unquoted.
  const Case cases[] = {
      {InstallMode::Passive, {}, {}, {"/P", "/R", "/UPDATE", "/ARGS"}},
      {InstallMode::Quiet, {}, {}, {"/S", "/R", "/UPDATE", "/ARGS"}},
      {InstallMode::BasicUi, {}, {}, {"/UPDATE", "/ARGS"}},
      {InstallMode::Passive,
       {"a b", "--x=a b", ""},
       {"/D=C:\\Programme"},
       {"/P", "/R", "/UPDATE", "/ARGS", R"("a b")", R"("--x=a b")", R"("")", "/D=C:\\Programme"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nsisParameters(c.mode, c.forwarded, c.extra), c.expected);
  }
}

TEST(WindowsInstallerArgs, MsiParametersPerMode) {
  const std::string path = R"(C:\Temp\Orvalen Studio-0.2.0-updater-ab12CD\Orvalen.msi)";
  // The path is expected in plain quotes, not the doubled ones used within LAUNCHAPPARGS.
  const std::string quotedPath = "\"" + path + "\"";
  struct Case {
    InstallMode mode;
    Strings forwarded;
    Strings extra;
    Strings expected;
  };
  // In the last row three quotes follow LAUNCHAPPARGS=: one opens the value and two belong to "a
  // b". At the end the empty argument's four meet the closing one, making five.
  const Case cases[] = {
      {InstallMode::Passive,
       {},
       {},
       {"/i", quotedPath, "/passive", "/promptrestart", "AUTOLAUNCHAPP=True",
        R"(LAUNCHAPPARGS="")"}},
      {InstallMode::Quiet,
       {"plain"},
       {},
       {"/i", quotedPath, "/quiet", "/promptrestart", "AUTOLAUNCHAPP=True",
        R"(LAUNCHAPPARGS="plain")"}},
      {InstallMode::BasicUi,
       {"a b", "--x=a b", ""},
       {"TARGETDIR=C:\\X", "/l*v"},
       {"/i", quotedPath, "/qb+", "/promptrestart", "TARGETDIR=C:\\X", "/l*v", "AUTOLAUNCHAPP=True",
        R"(LAUNCHAPPARGS="""a b"" --x=""a b"" """"")"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(msiParameters(c.mode, path, c.forwarded, c.extra), c.expected);
  }
}

TEST(WindowsInstallerArgs, JoinsWithSingleSpaces) {
  EXPECT_EQ(joinParameters({"/i", "\"C:\\a b.msi\"", "/passive"}), "/i \"C:\\a b.msi\" /passive");
  // The empty middle element is kept, hence the two spaces.
  EXPECT_EQ(joinParameters({"a", "", "b"}), "a  b");
  EXPECT_EQ(joinParameters({}), "");
}

TEST(WindowsInstallerArgs, ReadsTheInstallMode) {
  EXPECT_EQ(parseInstallMode("passive").value(), InstallMode::Passive);
  EXPECT_EQ(parseInstallMode("quiet").value(), InstallMode::Quiet);
  EXPECT_EQ(parseInstallMode("basicUi").value(), InstallMode::BasicUi);
  // Near misses: nothing, wrong case and an unknown word.
  for (const char* text : {"", "Passive", "basicui", "silent"}) {
    EXPECT_FALSE(parseInstallMode(text).ok()) << text;
  }
}

}  // namespace
}  // namespace orvalen
