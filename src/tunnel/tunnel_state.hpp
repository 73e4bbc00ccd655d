#pragma once

#include <mutex>
#include <optional>

#include "core/result.hpp"
#include "platform/child_process.hpp"

namespace orvalen {

// The tunnel manager's shared state: one slot for the ssh child, behind a lock that
// remembers a failure. A holder that leaves by an exception may have left the slot
// half-changed, so from then on the lock refuses everyone, for the life of the process.
class TunnelState {
 public:
  // Empty, or the one child that was started last. A held child may have ended since.
  using Slot = std::optional<ChildProcess>;

  // Holds the lock while it lives.
  class Guard {
   public:
    Guard(Guard&&) noexcept = default;
    Guard& operator=(Guard&&) = delete;
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard();

    Slot& slot() { return state_->slot_; }

   private:
    friend class TunnelState;
    Guard(TunnelState& state, std::unique_lock<std::mutex> lock);

    TunnelState* state_;
    std::unique_lock<std::mutex> lock_;
    int exceptionsAtEntry_;
  };

  // Waits for the lock. Fails with "poisoned lock: another task failed inside" once a
  // holder has failed.
  Result<Guard> lock();

 private:
  std::mutex mutex_;
  bool poisoned_ = false;  // guarded by mutex_
  Slot slot_;              // guarded by mutex_
};

}  // namespace orvalen
