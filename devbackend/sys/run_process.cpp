#include "sys/run_process.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "sys/limited_child.hpp"

namespace sorterra {
namespace {

// Waits until `fd` is readable or `deadline` has passed; false on the deadline.
bool readableBefore(int fd, std::chrono::steady_clock::time_point deadline) {
  while (true) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd entry{fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

}  // namespace

ProcessResult runProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const ProcessLimits& limits) {
  const auto deadline = std::chrono::steady_clock::now() + limits.time_limit;
  ProcessResult result;
  auto started = LimitedChild::start(program, args, limits.child);
  if (!started) return result;
  LimitedChild& child = started.value();
  result.started = true;

  char buffer[65536];
  while (true) {
    if (!readableBefore(child.output(), deadline)) {
      result.timed_out = true;
      break;
    }
    const ssize_t n = ::read(child.output(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const std::size_t room = limits.max_output - result.output.size();
    if (static_cast<std::size_t>(n) > room) {
      result.output.append(buffer, room);
      result.truncated = true;
      break;
    }
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  child.closeOutput();
  // A program may close its output and go on running.
  if (!result.truncated && !result.timed_out && !readableBefore(child.exited(), deadline)) {
    result.timed_out = true;
  }
  // What it started may still run, holding nothing of ours, or the program itself.
  child.kill();
  const ChildExit exit = child.wait();
  result.exit_code = exit.code;
  result.signal = exit.signal;
  return result;
}

}  // namespace sorterra
