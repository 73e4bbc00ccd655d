#include "platform/child_process.hpp"

#include <gtest/gtest.h>

#include "testing/temp_folder.hpp"
#include "testing/win32/windows_test_support.hpp"

namespace orvalen {
namespace {

namespace fs = std::filesystem;
using win32::testing::EnvironmentOverride;
using win32::testing::exitCodeWhenEnded;
using win32::testing::openProcess;
using win32::testing::standInProgram;
using win32::testing::StandInWatch;
using win32::testing::stillRunning;

class ChildProcessTest : public ::testing::Test {
 protected:
  // Starts the stand-in by its full path.
  ChildProcess start(const std::vector<std::string>& args = {}) {
    // Throws because the ASSERT macros cannot be used in a function that returns a value;
    // GoogleTest reports the exception as a failure of the test.
    auto child = ChildProcess::spawn(win32::narrow(standInProgram().wstring()), args);
    if (!child.ok()) throw std::runtime_error(child.error());
    return std::move(child).value();
  }
  orvalen::testing::TempFolder folder_;
};

// The hard cases are backslashes before a quote. The folder ending in a backslash contains a space
// and so needs quotes; its last backslash must be doubled or it would escape the closing quote.
// For two backslashes followed by a quote, the command line needs five backslashes and the quote:
// two pairs, and one to escape it.
TEST_F(ChildProcessTest, EachArgumentArrivesAsItWasGiven) {
  // What the C runtime of the started program splits the command line into.
  const std::vector<std::string> args = {
      "-N",
      "18800:127.0.0.1:8800",
      "two words",
      "",
      "\"quoted\"",
      "in\"side",
      "C:\\Program Files\\Orvalen\\",
      "back\\\\slashes\\\\",
      "\\\\server\\share",
      "a\\\\\"b",
      "tab\there",
      "jörg@straße-€",
      "--x=a b",
  };
  StandInWatch watch(folder_.path(), 0);
  ChildProcess child = start(args);
  const auto record = watch.waitForRecord();
  ASSERT_TRUE(record.has_value()) << "the stand-in did not start";
  ASSERT_FALSE(record->argv.empty());
  // The first element is skipped, as it names the program and not an argument.
  EXPECT_EQ(std::vector<std::string>(record->argv.begin() + 1, record->argv.end()), args)
      << record->commandLine;
}

TEST_F(ChildProcessTest, PollsWithoutWaitingAndTerminatesWithExitCode1) {
  StandInWatch watch(folder_.path(), std::nullopt);
  ChildProcess child = start();
  const win32::UniqueHandle watched = openProcess(child.id());
  ASSERT_TRUE(watched);
  ASSERT_TRUE(watch.waitForRecord().has_value());
  EXPECT_TRUE(child.isRunning());
  EXPECT_TRUE(child.isRunning()) << "polling must not disturb the child";

  child.kill();
  // Waiting for the end comes first: kill returns before the process is gone, so isRunning could
  // still answer true right after it.
  EXPECT_EQ(exitCodeWhenEnded(watched), 1u);
  EXPECT_FALSE(child.isRunning());
  child.kill();  // an ended child: nothing happens
}

TEST_F(ChildProcessTest, AChildThatEndedByItselfIsNotRunning) {
  StandInWatch watch(folder_.path(), 7);
  ChildProcess child = start();
  // This works even if the child has already ended, because the handle inside `child` keeps the
  // process id valid.
  const win32::UniqueHandle watched = openProcess(child.id());
  ASSERT_TRUE(watched);
  EXPECT_EQ(exitCodeWhenEnded(watched), 7u);
  EXPECT_FALSE(child.isRunning());
}

TEST_F(ChildProcessTest, ReleasingTheHandleLeavesTheChildRunning) {
  StandInWatch watch(folder_.path(), std::nullopt);
  // Held in an optional so that reset can destroy the ChildProcess in the middle of the test.
  std::optional<ChildProcess> child = start();
  const win32::UniqueHandle watched = openProcess(child->id());
  ASSERT_TRUE(watched);
  ASSERT_TRUE(watch.waitForRecord().has_value());
  child.reset();
  EXPECT_TRUE(stillRunning(watched));
  TerminateProcess(watched.get(), 0);
  exitCodeWhenEnded(watched);
}

TEST_F(ChildProcessTest, FindsAProgramWithoutDirectoryOnPathAndAddsExe) {
  const fs::path tools = folder_.path() / "Orvalen Werkzeuge";
  fs::create_directory(tools);
  fs::copy_file(standInProgram(), tools / "ssh.exe");
  const EnvironmentOverride path(L"PATH", tools.wstring());
  StandInWatch watch(folder_.path(), 0);
  const auto child = ChildProcess::spawn("ssh", {"-N", "beta"});
  ASSERT_TRUE(child.ok()) << child.error();
  const auto record = watch.waitForRecord();
  ASSERT_TRUE(record.has_value());
  // The name arrives as given, without the folder or the ".exe" that the search added.
  EXPECT_EQ(record->argv, (std::vector<std::string>{"ssh", "-N", "beta"}));
}

TEST_F(ChildProcessTest, StartFailuresCarryTheSystemsReason) {
  const EnvironmentOverride path(L"PATH", folder_.path().wstring());
  {
    const auto child = ChildProcess::spawn("ssh", {"-N", "beta"});
    ASSERT_FALSE(child.ok());
    EXPECT_EQ(child.error(), "program not found");
  }
  {
    // The file now exists under the right name, so the search succeeds and it is CreateProcessW
    // that refuses it.
    std::ofstream(folder_.path() / "ssh.exe") << "not a program\n";
    const auto child = ChildProcess::spawn("ssh", {"-N", "beta"});
    ASSERT_FALSE(child.ok());
    const std::string suffix = " (os error 193)";  // ERROR_BAD_EXE_FORMAT
    // Without this check a shorter text would make the subtraction below wrap around and substr
    // throw.
    ASSERT_GT(child.error().size(), suffix.size()) << child.error();
    EXPECT_EQ(child.error().substr(child.error().size() - suffix.size()), suffix) << child.error();
    EXPECT_EQ(child.error(), win32::systemMessage(ERROR_BAD_EXE_FORMAT) + suffix);
  }
}

}  // namespace
}  // namespace orvalen
