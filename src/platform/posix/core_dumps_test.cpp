#include "platform/core_dumps.hpp"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

namespace orvalen {
namespace {

// What a process reports after turning dumps off, and what a program it then starts
// inherits: "<dumpable> <soft> <hard>", then the child's own line of /proc/self/limits.
// In a child of the test, whose own process must stay dumpable.
std::string afterTurningOff() {
  int pipe[2];
  if (::pipe(pipe) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    ::dup2(pipe[1], 1);
    const bool off = turnOffCoreDumps().ok();
    rlimit limit{};
    ::getrlimit(RLIMIT_CORE, &limit);
    std::array<char, 128> line{};
    const int length = std::snprintf(line.data(), line.size(), "%d %d %llu %llu\n", off ? 1 : 0,
                                     ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0),
                                     static_cast<unsigned long long>(limit.rlim_cur),
                                     static_cast<unsigned long long>(limit.rlim_max));
    if (::write(1, line.data(), static_cast<std::size_t>(length)) != length) ::_exit(2);
    ::execl("/bin/grep", "grep", "Max core file size", "/proc/self/limits", nullptr);
    ::_exit(3);
  }
  ::close(pipe[1]);
  std::string output;
  std::array<char, 512> buffer{};
  for (ssize_t got; (got = ::read(pipe[0], buffer.data(), buffer.size())) > 0;) {
    output.append(buffer.data(), static_cast<std::size_t>(got));
  }
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return output;
}

TEST(CoreDumps, AreTurnedOffForTheProcessAndWhatItStarts) {
  const std::string report = afterTurningOff();
  const std::size_t end = report.find('\n');
  ASSERT_NE(end, std::string::npos) << report;
  EXPECT_EQ(report.substr(0, end), "1 0 0 0") << "turned off, not dumpable, no core file";
  std::string inherited = report.substr(end + 1);
  while (inherited.find("  ") != std::string::npos) inherited.erase(inherited.find("  "), 1);
  EXPECT_EQ(inherited, "Max core file size 0 0 bytes \n") << report;
}

}  // namespace
}  // namespace orvalen
