/*
 * Walks /proc from one process down through its children and sums memory or processor time over
 * the tree. Each call reads /proc anew, and processes may end meanwhile: one whose files can no
 * longer be opened adds nothing. A sampling thread repeats the memory sum and keeps the maximum
 * for its owner to read.
 */
#include "tests/process_tree.hpp"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace sorterra::testing {
namespace {

std::vector<pid_t> childrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code missing;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", missing)) {
    std::ifstream in(task.path() / "children");
    for (pid_t child = 0; in >> child;) children.push_back(child);
  }
  return children;
}

// The fields of /proc/PID/stat after the name, which may hold blanks.
std::vector<std::string> statFields(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  // The name may hold brackets itself, so the last one ends it: in "7 (a) b) S 1" the fields start
  // at S.
  const std::size_t after_name = line.rfind(')');
  std::vector<std::string> fields;
  if (after_name == std::string::npos) return fields;
  std::istringstream rest(line.substr(after_name + 2));
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

double seconds(const std::vector<std::string>& fields, std::size_t from, std::size_t count) {
  // Fields from the state on: utime is the 12th, stime, cutime, cstime follow.
  double ticks = 0;
  for (std::size_t i = from; i < from + count && i < fields.size(); ++i)
    ticks += std::stod(fields[i]);
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::uint64_t residentBytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("VmRSS:")) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

}  // namespace

std::vector<pid_t> descendantsOf(pid_t root) {
  std::vector<pid_t> found;
  std::vector<pid_t> next = childrenOf(root);
  while (!next.empty()) {
    const pid_t pid = next.back();
    next.pop_back();
    found.push_back(pid);
    for (const pid_t child : childrenOf(pid)) next.push_back(child);
  }
  return found;
}

std::uint64_t treeResidentBytes(pid_t root) {
  std::uint64_t total = residentBytes(root);
  for (const pid_t pid : descendantsOf(root)) total += residentBytes(pid);
  return total;
}

double treeCpuSeconds(pid_t root) {
  // Index 11 is utime, with the state at 0. The root adds four fields, so children it has reaped
  // still count; the descendants add only their own two.
  double total = seconds(statFields(root), 11, 4);
  for (const pid_t pid : descendantsOf(root)) total += seconds(statFields(pid), 11, 2);
  return total;
}

// sampler_ is declared last, so stop_ and peak_ are initialised before the thread reads them.
TreeMemoryPeak::TreeMemoryPeak(pid_t root)
    : sampler_([this, root] {
        while (!stop_) {
          const std::uint64_t now = treeResidentBytes(root);
          if (now > peak_) peak_ = now;
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
      }) {}

// The thread uses this object, so it must end before the members go; destroying a joinable
// std::thread would also terminate the program.
TreeMemoryPeak::~TreeMemoryPeak() {
  stop_ = true;
  sampler_.join();
}

}  // namespace sorterra::testing
