#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sys/unique_fd.hpp"

namespace sorterra::testing {

// A started program whose standard output (and error) the test reads; killed and
// reaped at destruction if it still runs.
class ChildProcess {
 public:
  // `environment` entries "NAME=value" replace or add to the test's own environment;
  // "NAME=" alone removes NAME.
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::vector<std::string>& environment, const std::filesystem::path& cwd);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line of output without its line feed; empty at the end.
  std::string readLine();
  // Everything up to the end of output.
  std::string readRest();
  void signal(int number);
  pid_t pid() const { return pid_; }
  // Exit status, or -1 when it ended by a signal.
  int wait();

 private:
  pid_t pid_ = -1;
  UniqueFd output_;
  std::string buffer_;
};

}  // namespace sorterra::testing
