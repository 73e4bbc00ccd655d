#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace orvalen {

// A fault of this program itself, such as a command added twice or a state asked for
// that nobody registered: no caller could do anything about it, so it is said and the
// program stops, rather than thrown from one library into another.
[[noreturn]] inline void stopOnProgramFault(std::string_view what) {
  std::fprintf(stderr, "Orvalen Studio: program fault: %.*s\n", static_cast<int>(what.size()),
               what.data());
  std::abort();
}

}  // namespace orvalen
