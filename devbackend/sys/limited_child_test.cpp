/*
 * Checks what a child really gets from the kernel. One test runs a shell through runProcess and
 * compares the limits and the environment the shell reports about itself; the others call
 * LimitedChild::start directly, to see a child die with the thread that started it and to read the
 * error for a program that does not exist. The expected texts follow the layout of Linux's
 * /proc/self/limits.
 */
#include "sys/limited_child.hpp"

#include <gtest/gtest.h>
#include <poll.h>

#include <cstdlib>
#include <optional>
#include <thread>

#include "sys/find_on_path.hpp"
#include "sys/run_process.hpp"

namespace sorterra {
namespace {

// The lines of the program's /proc/self/limits and environment that a test looks at.
std::string limitsSeenBy(const ChildLimits& limits) {
  const auto shell = findOnPath("sh");
  EXPECT_TRUE(shell);
  // grep prints the lines in the order of /proc/self/limits, not of the pattern, and tr squeezes
  // the column padding to single spaces. ${ORVALEN_TEST_SECRET-none} gives none only when the
  // variable is unset, not when it is empty.
  const ProcessResult run = runProcess(
      *shell,
      {"-c",
       "grep -E '^Max (address space|core file size|cpu time|file size) ' /proc/self/limits "
       "| tr -s ' '; echo \"OMP=$OMP_THREAD_LIMIT SECRET=${ORVALEN_TEST_SECRET-none}\""},
      {.max_output = 4096, .time_limit = std::chrono::seconds(30), .child = limits});
  EXPECT_EQ(run.exit_code, 0);
  return run.output;
}

TEST(LimitedChild, RunsTheProgramWithItsLimitsAndNoCoreFile) {
  ::setenv("ORVALEN_TEST_SECRET", "geheim", 1);
  // The hard limit of CPU time lies one second above the soft one, hence 7 and 8.
  EXPECT_EQ(limitsSeenBy({.address_space = 512 << 20,
                          .cpu_time = std::chrono::seconds(7),
                          .file_size = 1 << 20,
                          .environment = {"OMP_THREAD_LIMIT=1", "ORVALEN_TEST_SECRET"}}),
            "Max cpu time 7 8 seconds \n"
            "Max file size 1048576 1048576 bytes \n"
            "Max core file size 0 0 bytes \n"
            "Max address space 536870912 536870912 bytes \n"
            "OMP=1 SECRET=none\n");
  ::unsetenv("ORVALEN_TEST_SECRET");
}

// Also when sorterra-dev is killed: every thread then ends.
TEST(LimitedChild, EndsWhenTheThreadThatStartedItEnds) {
  const auto sleeper = findOnPath("sleep");
  ASSERT_TRUE(sleeper);
  std::optional<LimitedChild> child;
  // The LimitedChild is moved out of the thread, since its destructor would stop the child as
  // well.
  std::thread([&] {
    auto started = LimitedChild::start(*sleeper, {"300"}, {});
    ASSERT_TRUE(started.ok()) << started.error();
    child.emplace(std::move(started).value());
  }).join();
  // An ASSERT inside the lambda leaves only the lambda, so the test checks again here.
  ASSERT_TRUE(child);
  pollfd ended{child->exited(), POLLIN, 0};
  ASSERT_EQ(::poll(&ended, 1, 10000), 1) << "still running after its thread ended";
  EXPECT_EQ(child->wait().signal, SIGKILL);
}

TEST(LimitedChild, SaysWhenTheProgramCannotRun) {
  const auto missing = LimitedChild::start("/nonexistent/tool", {}, {});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.kind(), orvalen::ErrorKind::Unavailable);
  EXPECT_NE(missing.error().find("/nonexistent/tool ließ sich nicht starten"), std::string::npos)
      << missing.error();
}

}  // namespace
}  // namespace sorterra
