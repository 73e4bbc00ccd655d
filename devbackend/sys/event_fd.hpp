#pragma once

#include "core/result.hpp"
#include "sys/unique_fd.hpp"

namespace sorterra {

// A new eventfd, non-blocking and closed across exec: what wakes a waiting thread.
// Unavailable when the system has none to give.
orvalen::Result<UniqueFd> makeEventFd();

}  // namespace sorterra
