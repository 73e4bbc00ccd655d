#include "updater/win32/restart_after_install.hpp"

#include <gtest/gtest.h>

#include "testing/temp_folder.hpp"
#include "testing/win32/windows_test_support.hpp"
#include "updater/win32/installer_start.hpp"

namespace orvalen::win32 {
namespace {

namespace fs = std::filesystem;
using testing::standInProgram;
using testing::StandInWatch;

// The real program's waiting copy, between a running installer (a stand-in that runs
// until it is ended) and the installed program (a stand-in that says how it started).
TEST(RestartAfterInstall, StartsTheProgramAgainOnceTheInstallerHasEnded) {
  const orvalen::testing::TempFolder folder;
  const fs::path working = folder.path() / "Orvalen Studio-0.2.0-updater-Ab3dE9";
  // The spaces in this path also put the quoting of the program's own name to the test.
  const fs::path installed = folder.path() / "Program Files" / "Orvalen Studio" / "app.exe";
  fs::create_directories(working);
  fs::create_directories(installed.parent_path());
  fs::copy_file(standInProgram(), installed);

  StandInWatch installerRuns(folder.path(), std::nullopt);
  auto installer = startInstaller({standInProgram().wstring(), L"/S"});
  ASSERT_TRUE(installer.ok()) << installer.error();
  // The installer must have left its record before the second watch is set on the same folder.
  ASSERT_TRUE(installerRuns.waitForRecord().has_value()) << "the installer did not start";

  StandInWatch restarted(folder.path(), 0);
  // Each argument is a quoting case: a space, inner quotes, an empty string that must not vanish,
  // and a final backslash that must not escape the closing quote. They cross two command lines, to
  // the copy and from there to the program.
  const std::vector<std::string> arguments{"--lang=de", "a b", "say \"hi\"", "", "C:\\Jo Do\\"};
  const Status started = startRestartAfterInstall(installer.value().get(), working,
                                                  {ORVALEN_PROGRAM, installed, arguments});
  ASSERT_TRUE(started.ok()) << started.error();
  // It runs from the working folder, with the loader it needs to start at all.
  EXPECT_TRUE(fs::exists(working / fs::path(ORVALEN_PROGRAM).filename()));
  EXPECT_TRUE(fs::exists(working / "WebView2Loader.dll"));

  // Ending the installer signals its process handle, which releases the copy's wait.
  ASSERT_TRUE(TerminateProcess(installer.value().get(), 0));
  const auto record = restarted.waitForRecord();
  ASSERT_TRUE(record.has_value()) << "the program was not started again";
  std::vector<std::string> expected{narrow(installed.wstring())};
  expected.insert(expected.end(), arguments.begin(), arguments.end());
  EXPECT_EQ(record->argv, expected) << record->commandLine;
}

TEST(RestartAfterInstall, LeavesAnyOtherStartAlone) {
  wchar_t program[] = L"orvalen-studio.exe";
  wchar_t automation[] = L"--automation";
  wchar_t* argv[] = {program, automation, nullptr};
  EXPECT_FALSE(restartAfterInstall(2, argv).has_value());
  EXPECT_FALSE(restartAfterInstall(1, argv).has_value());
}

TEST(RestartAfterInstall, FailsWhenTheWaiterCannotBeCopied) {
  const orvalen::testing::TempFolder folder;
  // The pseudo handle is never waited on: copying the missing waiter fails before any handle is
  // duplicated.
  const Status started = startRestartAfterInstall(GetCurrentProcess(), folder.path(),
                                                  {folder.path() / "missing.exe", "app.exe", {}});
  ASSERT_FALSE(started.ok());
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the system's own wording open.
  EXPECT_EQ(started.error().rfind("Orvalen Studio startet nach dem Update nicht von selbst: ", 0),
            0u)
      << started.error();
}

}  // namespace
}  // namespace orvalen::win32
