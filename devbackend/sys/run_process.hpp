#pragma once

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
};

// Runs `program` with `args` (no shell), standard input empty and standard error
// discarded, and collects its standard output up to `max_output` bytes. A program
// that writes more is stopped, so a hostile input cannot fill the memory.
ProcessResult runProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         std::size_t max_output);

}  // namespace sorterra
