/*
 * Creates an eventfd whose counter starts at zero, so it becomes readable only after a write, and
 * turns a failure into errno's text.
 */
#include "sys/event_fd.hpp"

#include <sys/eventfd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace sorterra {

orvalen::Result<UniqueFd> makeEventFd() {
  UniqueFd fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!fd.valid()) {
    return orvalen::Result<UniqueFd>::failure(orvalen::ErrorKind::Unavailable,
                                              std::string("eventfd: ") + std::strerror(errno));
  }
  return fd;
}

}  // namespace sorterra
