#include "sys/run_process.hpp"

#include <gtest/gtest.h>

#include "sys/find_on_path.hpp"

namespace sorterra {
namespace {

constexpr std::chrono::milliseconds kLimit{10000};

TEST(RunProcess, PassesArgumentsUntouchedByAnyShell) {
  const auto printf_program = findOnPath("printf");
  ASSERT_TRUE(printf_program);
  const std::string tricky = "$(id) `id` ; | > *.txt 'x' \"y\" ümlaut";
  const ProcessResult result = runProcess(*printf_program, {"%s", tricky}, 1024, kLimit);
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, tricky);
}

TEST(RunProcess, ReportsExitCodeAndMissingProgram) {
  const auto false_program = findOnPath("false");
  ASSERT_TRUE(false_program);
  EXPECT_EQ(runProcess(*false_program, {}, 1024, kLimit).exit_code, 1);
  EXPECT_FALSE(runProcess("/nonexistent/tool", {}, 1024, kLimit).started);
}

TEST(RunProcess, StopsAProgramThatWritesTooMuch) {
  const auto yes_program = findOnPath("yes");
  ASSERT_TRUE(yes_program);
  const ProcessResult result = runProcess(*yes_program, {}, 4096, kLimit);
  EXPECT_TRUE(result.truncated);
  EXPECT_EQ(result.output.size(), 4096U);
}

TEST(RunProcess, StopsAProgramThatRunsPastItsTimeLimit) {
  const auto shell = findOnPath("sh");
  ASSERT_TRUE(shell);
  // Once with the output held open, once with it closed while the program goes on.
  for (const char* script : {"sleep 300", "exec >&-; sleep 300"}) {
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult result =
        runProcess(*shell, {"-c", script}, 1024, std::chrono::milliseconds(300));
    EXPECT_TRUE(result.timed_out) << script;
    EXPECT_EQ(result.exit_code, -1) << script;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << script;
  }
}

}  // namespace
}  // namespace sorterra
