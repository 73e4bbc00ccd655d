#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace sorterra {

struct ProcessResult {
  bool started = false;  // false: the program could not be run at all
  int exit_code = -1;    // -1 when it ended by a signal
  std::string output;    // standard output, at most the requested number of bytes
  bool truncated = false;
  bool timed_out = false;  // stopped because it ran longer than allowed
};

// Runs `program` with `args` (no shell), standard input empty and standard error
// discarded, and collects its standard output up to `max_output` bytes. A program
// that writes more, or still runs after `time_limit`, is stopped together with every
// process it started, so a hostile input can neither fill the memory nor hold the
// request for ever.
ProcessResult runProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         std::size_t max_output, std::chrono::milliseconds time_limit);

}  // namespace sorterra
