/*
 * Runs small standard tools found through PATH to check argument passing, exit codes and the
 * output limit.
 */
#include "sys/run_process.hpp"

#include <gtest/gtest.h>

#include "sys/find_on_path.hpp"

namespace sorterra {
namespace {

TEST(RunProcess, PassesArgumentsUntouchedByAnyShell) {
  const auto printf_program = findOnPath("printf");
  ASSERT_TRUE(printf_program);
  const std::string tricky = "$(id) `id` ; | > *.txt 'x' \"y\" ümlaut";
  // The format "%s" makes `printf` echo the argument byte for byte, so an expansion or a split at
  // spaces would show up in the output.
  const ProcessResult result = runProcess(*printf_program, {"%s", tricky}, 1024);
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, tricky);
}

TEST(RunProcess, ReportsExitCodeAndMissingProgram) {
  const auto false_program = findOnPath("false");
  ASSERT_TRUE(false_program);
  EXPECT_EQ(runProcess(*false_program, {}, 1024).exit_code, 1);
  EXPECT_FALSE(runProcess("/nonexistent/tool", {}, 1024).started);
}

TEST(RunProcess, StopsAProgramThatWritesTooMuch) {
  const auto yes_program = findOnPath("yes");
  ASSERT_TRUE(yes_program);
  // `yes` writes without end, so this call returns only because the limit stops it.
  const ProcessResult result = runProcess(*yes_program, {}, 4096);
  EXPECT_TRUE(result.truncated);
  EXPECT_EQ(result.output.size(), 4096U);
}

}  // namespace
}  // namespace sorterra
