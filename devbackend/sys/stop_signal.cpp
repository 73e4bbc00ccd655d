#include "sys/stop_signal.hpp"

#include <poll.h>

#include <cstdint>

namespace sorterra {

void StopSignal::raise() {
  // Never read: the count stays above zero, and the descriptor readable.
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(fd_.get(), &one, sizeof one);
}

bool StopSignal::raised() const {
  pollfd entry{fd_.get(), POLLIN, 0};
  return ::poll(&entry, 1, 0) > 0;
}

}  // namespace sorterra
