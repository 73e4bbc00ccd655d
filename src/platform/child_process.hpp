#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/result.hpp"

namespace orvalen {

// How a child ended.
struct ChildExit {
  int code = 0;    // its exit status, when it ended by itself
  int signal = 0;  // POSIX: the signal that ended it; otherwise 0
};

// A started program that this process owns a handle to. The child inherits the host's
// environment, working directory and standard streams, and keeps running when the
// handle goes away: destroying a ChildProcess releases the handle without stopping or
// waiting for the child. On POSIX an ended child is still collected, so released
// children never linger as zombies.
class ChildProcess {
 public:
  // Starts `program` (looked up the platform's usual way when it names no directory)
  // with `args` as separate arguments, never through a shell. The error text is
  // "program not found", or the system's message followed by " (os error N)".
  static Result<ChildProcess> spawn(const std::string& program,
                                    const std::vector<std::string>& args);

  ChildProcess(ChildProcess&&) noexcept;
  ChildProcess& operator=(ChildProcess&&) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Asks the system, without waiting, whether the child still runs. A query that fails
  // counts as "not running".
  bool isRunning();

  // Waits until the child ends and tells how. Fails when the system cannot wait for it
  // (the error text as for spawn).
  Result<ChildExit> wait();

  // Ends the child forcibly. Failures, including a child that has already ended, are
  // ignored.
  void kill() noexcept;

  // The system's process id.
  std::int64_t id() const;

 private:
  struct Native;
  explicit ChildProcess(std::unique_ptr<Native> native);
  std::unique_ptr<Native> native_;
};

// The error text of a failed start, shared by the platform implementations.
inline std::string spawnErrorText(bool programNotFound, const std::string& systemMessage,
                                  long code) {
  if (programNotFound) return "program not found";
  return systemMessage + " (os error " + std::to_string(code) + ")";
}

}  // namespace orvalen
