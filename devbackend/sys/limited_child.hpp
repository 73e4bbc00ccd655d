#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "sys/child_limits.hpp"
#include "sys/unique_fd.hpp"

namespace sorterra {

// How a child ended.
struct ChildExit {
  int code = -1;   // its exit code; -1 when a signal ended it
  int signal = 0;  // the signal that ended it, or 0
};

// A program started with ChildLimits, with no shell between: in a process group of its
// own, standard input empty, standard error discarded, standard output a pipe that
// output() reads, and no other descriptor of sorterra-dev's (no listening socket, no
// upload). It is stopped together with every process of its group when this object
// goes, and by the kernel when the thread that started it ends, so that nothing it runs
// outlives sorterra-dev.
class LimitedChild {
 public:
  // ErrorKind::Unavailable when the program cannot be run at all.
  static orvalen::Result<LimitedChild> start(const std::filesystem::path& program,
                                             const std::vector<std::string>& args,
                                             const ChildLimits& limits);

  LimitedChild(LimitedChild&& other) noexcept;
  LimitedChild& operator=(LimitedChild&&) = delete;
  LimitedChild(const LimitedChild&) = delete;
  LimitedChild& operator=(const LimitedChild&) = delete;
  ~LimitedChild();

  pid_t pid() const { return pid_; }
  // The read end of its standard output.
  int output() const { return output_.get(); }
  void closeOutput() { output_.reset(); }
  // Readable once the child has ended (a pidfd).
  int exited() const { return exited_.get(); }
  // Stops it and everything in its group at once.
  void kill();
  // Waits until it has ended, on its own or after kill().
  ChildExit wait();

 private:
  LimitedChild(pid_t pid, UniqueFd output, UniqueFd exited)
      : pid_(pid), output_(std::move(output)), exited_(std::move(exited)) {}

  pid_t pid_ = -1;
  bool reaped_ = false;
  ChildExit exit_;
  UniqueFd output_;
  UniqueFd exited_;
};

}  // namespace sorterra
