/*
 * Runs small standard programs through runProcess and checks how the result describes their end: a
 * plain exit, a program that cannot start, too much output and too much time. The programs are
 * looked up on the PATH, and a test stops early when its program is not found.
 */
#include "sys/run_process.hpp"

#include <gtest/gtest.h>

#include "sys/find_on_path.hpp"

namespace sorterra {
namespace {

constexpr std::chrono::milliseconds kLimit{10000};

ProcessLimits limits(std::size_t max_output, std::chrono::milliseconds time = kLimit) {
  return {.max_output = max_output, .time_limit = time, .child = {}};
}

TEST(RunProcess, PassesArgumentsUntouchedByAnyShell) {
  const auto printf_program = findOnPath("printf");
  ASSERT_TRUE(printf_program);
  // printf writes its argument back byte for byte, so anything a shell expanded would show as a
  // difference.
  const std::string tricky = "$(id) `id` ; | > *.txt 'x' \"y\" ümlaut";
  const ProcessResult result = runProcess(*printf_program, {"%s", tricky}, limits(1024));
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, tricky);
}

TEST(RunProcess, ReportsExitCodeAndMissingProgram) {
  const auto false_program = findOnPath("false");
  ASSERT_TRUE(false_program);
  EXPECT_EQ(runProcess(*false_program, {}, limits(1024)).exit_code, 1);
  EXPECT_FALSE(runProcess("/nonexistent/tool", {}, limits(1024)).started);
}

TEST(RunProcess, StopsAProgramThatWritesTooMuch) {
  const auto yes_program = findOnPath("yes");
  ASSERT_TRUE(yes_program);
  // yes never ends by itself, so the call returns only because the 4096 bytes were exceeded.
  const ProcessResult result = runProcess(*yes_program, {}, limits(4096));
  EXPECT_TRUE(result.truncated);
  EXPECT_EQ(result.output.size(), 4096U);
}

TEST(RunProcess, StopsAProgramThatRunsPastItsTimeLimit) {
  const auto shell = findOnPath("sh");
  ASSERT_TRUE(shell);
  // Once with the output held open, once with it closed while the program goes on.
  for (const char* script : {"sleep 300", "exec >&-; sleep 300"}) {
    // The first script meets the deadline while runProcess waits for output; the second gives end
    // of file at once and meets it in the wait for the exit.
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult result =
        runProcess(*shell, {"-c", script}, limits(1024, std::chrono::milliseconds(300)));
    EXPECT_TRUE(result.timed_out) << script;
    // A program stopped by a signal has no exit code.
    EXPECT_EQ(result.exit_code, -1) << script;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << script;
  }
}

}  // namespace
}  // namespace sorterra
