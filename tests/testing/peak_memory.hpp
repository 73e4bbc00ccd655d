#pragma once

// The resident memory of this process as Linux reports it, for tests and benchmarks
// that show a step's memory stays flat whatever it is fed.

#include <cstdint>
#include <fstream>
#include <string>

namespace orvalen::testing {

// A "VmRSS:" or "VmHWM:" line of /proc/self/status, in bytes; 0 when unreadable.
inline std::uint64_t statusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1)) * 1024;
  }
  return 0;
}

// Starts the peak over again from the present size (Linux 4.0 and later).
inline bool resetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.close();
  return static_cast<bool>(clear);
}

// How far the peak rose above `before` since the last reset.
inline std::uint64_t peakGrowth(std::uint64_t before) {
  const std::uint64_t peak = statusBytes("VmHWM");
  return peak > before ? peak - before : 0;
}

}  // namespace orvalen::testing
