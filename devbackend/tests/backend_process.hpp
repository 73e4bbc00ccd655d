#pragma once

#include <cstdint>
#include <memory>

#include "tests/child_process.hpp"
#include "tests/temp_dir.hpp"

namespace sorterra::testing {

// The sorterra-dev binary started on a free loopback port with the test token, as a
// process of its own, so that its memory can be measured alone.
class BackendProcess {
 public:
  BackendProcess();

  int port() const { return port_; }
  pid_t pid() const { return process_->pid(); }
  // The process's peak resident memory so far, in bytes (0 when it has ended).
  std::uint64_t peakRss() const;

 private:
  TempDir work_;
  std::unique_ptr<ChildProcess> process_;
  int port_ = 0;
};

}  // namespace sorterra::testing
