#pragma once

#include <chrono>
#include <cstdint>

namespace sorterra {

// True when something accepts a TCP connection on 127.0.0.1:`port` within `timeout`.
bool loopbackPortAccepts(std::uint16_t port, std::chrono::milliseconds timeout);

}  // namespace sorterra
