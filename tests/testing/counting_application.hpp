#pragma once

#include <atomic>

#include "process/application_control.hpp"

namespace orvalen::testing {

// Stands in for the window shell: counts the exits and restarts asked of it and
// carries on.
class CountingApplication final : public ApplicationControl {
 public:
  void exit(int) override { ++calls; }
  void restart() override { ++calls; }
  std::atomic<int> calls = 0;
};

}  // namespace orvalen::testing
