#pragma once

#include "sys/unique_fd.hpp"

namespace sorterra {

// Raised once, when sorterra-dev is asked to stop: whatever waits for a client, a
// worker or a timer waits for fd() beside it, and ends as soon as it is readable.
class StopSignal {
 public:
  // Raised by writing to `fd`, an eventfd (sys/event_fd.hpp).
  explicit StopSignal(UniqueFd fd) : fd_(std::move(fd)) {}
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  void raise();
  bool raised() const;
  // Readable from the raise on, for good.
  int fd() const { return fd_.get(); }

 private:
  UniqueFd fd_;
};

}  // namespace sorterra
