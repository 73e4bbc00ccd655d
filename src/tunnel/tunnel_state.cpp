#include "tunnel/tunnel_state.hpp"

#include <exception>

namespace orvalen {

TunnelState::Guard::Guard(TunnelState& state, std::unique_lock<std::mutex> lock)
    : state_(&state), lock_(std::move(lock)), exceptionsAtEntry_(std::uncaught_exceptions()) {}

TunnelState::Guard::~Guard() {
  // More exceptions in flight than when the lock was taken: the holder is being
  // unwound, its work unfinished.
  if (lock_.owns_lock() && std::uncaught_exceptions() > exceptionsAtEntry_) {
    state_->poisoned_ = true;
  }
}

Result<TunnelState::Guard> TunnelState::lock() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (poisoned_) {
    return Result<Guard>::failure(ErrorKind::Internal, "poisoned lock: another task failed inside");
  }
  return Guard(*this, std::move(lock));
}

}  // namespace orvalen
