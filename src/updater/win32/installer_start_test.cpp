#include "updater/win32/installer_start.hpp"

#include <gtest/gtest.h>

#include "testing/temp_folder.hpp"
#include "testing/win32/windows_test_support.hpp"

namespace orvalen::win32 {
namespace {

namespace fs = std::filesystem;
using testing::EnvironmentOverride;
using testing::standInProgram;
using testing::StandInWatch;

// What follows the program in a command line that the shell built.
std::string parametersOf(const std::string& commandLine) {
  // `end` is the place after the closing quote, or the first blank when the program is not quoted;
  // the parameters begin one character later. For "C:\a b.exe" /P that leaves /P, and a command
  // line without parameters gives an empty string.
  std::size_t end = commandLine[0] == '"' ? commandLine.find('"', 1) + 1 : commandLine.find(' ');
  return end >= commandLine.size() ? std::string() : commandLine.substr(end + 1);
}

class InstallerStartTest : public ::testing::Test {
 protected:
  InstallerStartTest() { fs::create_directory(workingFolder_); }
  // Must stay ahead of workingFolder_, whose path is built from it. Both are ready before the
  // constructor's body creates the directory.
  orvalen::testing::TempFolder folder_;
  // Named as the updater names its working folder: with a blank in it.
  const fs::path workingFolder_ = folder_.path() / "Orvalen Studio-0.2.0-updater-Ab3dE9";
  const InstallRequest request_{.appName = "Orvalen Studio",
                                .version = "0.2.0",
                                .forwardedArguments = {"--automation", "a b", "--x=c d"}};
};

TEST_F(InstallerStartTest, StartsAnNsisInstallerWithItsSwitchesAndTheForwardedArguments) {
  const fs::path installer = workingFolder_ / "Orvalen Studio-0.2.0-installer.exe";
  fs::copy_file(standInProgram(), installer);
  StandInWatch watch(folder_.path(), 0);
  const auto started = startInstaller(installerLaunch(installer, false, request_));
  ASSERT_TRUE(started.ok()) << started.error();
  const auto record = watch.waitForRecord();
  ASSERT_TRUE(record.has_value()) << "the installer did not start";
  // Its process comes back, to be waited on: it ends with the stand-in's exit code.
  ASSERT_TRUE(started.value());
  EXPECT_EQ(WaitForSingleObject(started.value().get(), 60000), WAIT_OBJECT_0);
  EXPECT_EQ(parametersOf(record->commandLine),
            "/P /R /UPDATE /ARGS --automation \"a b\" \"--x=c d\"")
      << record->commandLine;
  // The installer's C runtime gets the forwarded arguments back as they were.
  EXPECT_EQ(record->argv,
            (std::vector<std::string>{narrow(installer.wstring()), "/P", "/R", "/UPDATE", "/ARGS",
                                      "--automation", "a b", "--x=c d"}));
}

TEST_F(InstallerStartTest, StartsMsiexecFromTheSystemRootWithTheMsiParameters) {
  // A system root of the test's own whose msiexec is the stand-in.
  const fs::path systemRoot = folder_.path() / "Windows";
  fs::create_directories(systemRoot / "System32");
  fs::copy_file(standInProgram(), systemRoot / "System32" / "msiexec.exe");
  // msiexecProgram reads the variable when installerLaunch runs, so the override has to be in
  // place before that call.
  const EnvironmentOverride root(L"SYSTEMROOT", systemRoot.wstring());
  const fs::path msi = workingFolder_ / "Orvalen Studio-0.2.0-installer.msi";

  StandInWatch watch(folder_.path(), 0);
  const auto started = startInstaller(installerLaunch(msi, true, request_));
  ASSERT_TRUE(started.ok()) << started.error();
  const auto record = watch.waitForRecord();
  ASSERT_TRUE(record.has_value()) << "msiexec did not start";
  // Inside the quoted LAUNCHAPPARGS value a quote is written twice, so "a b" arrives as ""a b"".
  // For --x=c d only the part after the equals sign is quoted, unlike in the NSIS form.
  EXPECT_EQ(parametersOf(record->commandLine),
            "/i \"" + narrow(msi.wstring()) +
                "\" /passive /promptrestart AUTOLAUNCHAPP=True "
                "LAUNCHAPPARGS=\"--automation \"\"a b\"\" --x=\"\"c d\"\"\"")
      << record->commandLine;
  EXPECT_TRUE(fs::equivalent(record->argv.at(0), systemRoot / "System32" / "msiexec.exe"));
}

TEST(MsiexecProgram, FollowsSystemRoot) {
  const std::pair<std::optional<std::wstring>, std::wstring> cases[] = {
      {L"C:\\Windows", L"C:\\Windows\\System32\\msiexec.exe"},
      {L"D:\\WINNT", L"D:\\WINNT\\System32\\msiexec.exe"},
      {std::nullopt, L"msiexec.exe"},
  };
  for (const auto& [root, program] : cases) {
    const EnvironmentOverride variable(L"SYSTEMROOT", root);
    EXPECT_EQ(msiexecProgram(), program);
  }
}

TEST_F(InstallerStartTest, ReportsWhenTheShellStartsNothing) {
  const auto started =
      startInstaller(installerLaunch(workingFolder_ / "missing.exe", false, request_));
  ASSERT_FALSE(started.ok());
  // Code 2 means that the file was not found.
  EXPECT_EQ(started.error(), "Das Installationsprogramm ließ sich nicht starten (Fehler 2).");
}

}  // namespace
}  // namespace orvalen::win32
