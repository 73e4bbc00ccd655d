#pragma once
// The writers' side of the kill suites: one line per step on standard output.
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace orvalen::testing {

inline void reportStep(const std::string& line) {
  const std::string text = line + "\n";
  // One write of a short line to a pipe arrives whole, even when killed right after.
  if (::write(STDOUT_FILENO, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    std::_Exit(2);
  }
}

}  // namespace orvalen::testing
