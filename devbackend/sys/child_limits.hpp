#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace sorterra {

// What a program that sorterra-dev starts may take, set in the child before the program
// runs: neither an external reader on a hostile file nor a worker of sorterra-dev's own
// can take more of the machine than it was given. A child never writes a core file.
struct ChildLimits {
  std::uint64_t address_space = 0;   // bytes of virtual memory; 0: no limit
  std::chrono::seconds cpu_time{0};  // processor time; 0: no limit
  std::uint64_t file_size = 0;       // largest file it may write; 0: no limit
  // "NAME=value" entries set in its environment, beside sorterra-dev's own; "NAME"
  // alone leaves NAME out.
  std::vector<std::string> environment;
};

}  // namespace sorterra
