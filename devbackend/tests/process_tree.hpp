#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace sorterra::testing {

// A process and every process below it, as /proc shows them now.
std::vector<pid_t> descendantsOf(pid_t root);

// Resident memory of `root` and its descendants now, in bytes.
std::uint64_t treeResidentBytes(pid_t root);

// Processor time in seconds that `root` has used, with its reaped children's and that
// of the descendants that still run.
double treeCpuSeconds(pid_t root);

// The highest resident memory of a process tree while this object lives, sampled every
// few milliseconds: what a hostile input makes the server and its workers take.
class TreeMemoryPeak {
 public:
  explicit TreeMemoryPeak(pid_t root);
  ~TreeMemoryPeak();
  TreeMemoryPeak(const TreeMemoryPeak&) = delete;
  TreeMemoryPeak& operator=(const TreeMemoryPeak&) = delete;

  std::uint64_t bytes() const { return peak_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> peak_{0};
  std::thread sampler_;
};

}  // namespace sorterra::testing
