#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvalen::tunnel_testing {

// Asks `condition` again and again until it holds or a generous deadline has passed.
bool eventually(const std::function<bool()>& condition,
                std::chrono::seconds limit = std::chrono::seconds(30));

// A process that a test starts itself: killed and collected when the object goes.
class OwnedProcess {
 public:
  // With `errorFile`, its standard error goes to that file instead of the test's.
  explicit OwnedProcess(const std::vector<std::string>& argv, const std::string& errorFile = "");
  OwnedProcess(const OwnedProcess&) = delete;
  OwnedProcess& operator=(const OwnedProcess&) = delete;
  ~OwnedProcess();

  pid_t pid() const { return pid_; }
  // Waits for the end: the exit status, or -1 when it did not exit normally.
  int wait();

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Runs a program to its end: its exit status, or -1.
int runToEnd(const std::vector<std::string>& argv);

// The state letter of /proc/<pid>/stat ('R', 'S', 'Z', ...), nothing when no such
// process exists.
std::optional<char> processState(pid_t pid);
std::optional<pid_t> parentOf(pid_t pid);

// The children of `parent`, running or ended but not yet collected.
std::vector<pid_t> childrenOf(pid_t parent);
// The children of this process.
std::vector<pid_t> children();

// Children of this process that have ended and were not collected.
std::vector<pid_t> zombieChildren();

}  // namespace orvalen::tunnel_testing
