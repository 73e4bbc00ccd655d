#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/child_process.hpp"
#include "tests/temp_dir.hpp"

namespace sorterra::testing {

// The sorterra-dev binary started on a free loopback port with the test token, as a
// process of its own, so that its memory can be measured alone. `args` come after the
// port and the data folder; `environment` as for ChildProcess.
class BackendProcess {
 public:
  explicit BackendProcess(const std::vector<std::string>& args = {},
                          const std::vector<std::string>& environment = {});

  int port() const { return port_; }
  pid_t pid() const { return process_->pid(); }
  ChildProcess& process() { return *process_; }
  // The process's peak resident memory so far, in bytes (0 when it has ended).
  std::uint64_t peakRss() const;

 private:
  TempDir work_;
  std::unique_ptr<ChildProcess> process_;
  int port_ = 0;
};

}  // namespace sorterra::testing
