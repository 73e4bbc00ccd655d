#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "sys/child_limits.hpp"

namespace sorterra {

struct ProcessResult {
  bool started = false;  // false: the program could not be run at all
  int exit_code = -1;    // -1 when it ended by a signal
  int signal = 0;        // the signal that ended it, or 0
  std::string output;    // standard output, at most the requested number of bytes
  bool truncated = false;
  bool timed_out = false;  // stopped because it ran longer than allowed
};

struct ProcessLimits {
  std::size_t max_output = 0;               // bytes of standard output collected
  std::chrono::milliseconds time_limit{0};  // from the start to the end, on the clock
  ChildLimits child;                        // memory and the rest, see LimitedChild
};

// Runs `program` with `args` as a LimitedChild and collects its standard output up to
// `limits.max_output` bytes. A program that writes more, or still runs after
// `limits.time_limit`, is stopped together with every process it started, so a hostile
// input can neither fill the memory nor hold the request for ever.
ProcessResult runProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const ProcessLimits& limits);

}  // namespace sorterra
