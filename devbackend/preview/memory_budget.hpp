#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace sorterra {

// One budget of memory for all previews at once. A preview asks for its share and
// waits in line, first come first served, until the previews before it have left
// enough; it gives the share back when it ends, however it ends.
class MemoryBudget {
 public:
  // `total` bytes to share; at most `max_waiting` previews wait at once.
  MemoryBudget(std::uint64_t total, std::size_t max_waiting);
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  class Share;

  // A place in line for `bytes` (at most the total); nothing when the line is full.
  std::optional<Share> ask(std::uint64_t bytes);
  // Whether a preview asking now would find room in line.
  bool lineHasRoom() const;

 private:
  struct Ask {
    std::uint64_t bytes = 0;
    bool granted = false;
  };
  void grantInOrder();  // under the lock

  const std::uint64_t total_;
  const std::size_t max_waiting_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t taken_ = 0;
  std::deque<std::shared_ptr<Ask>> waiting_;
};

// A preview's share: waiting until granted, then held until it goes.
class MemoryBudget::Share {
 public:
  Share(Share&& other) noexcept;
  Share& operator=(Share&&) = delete;
  Share(const Share&) = delete;
  Share& operator=(const Share&) = delete;
  ~Share();

  std::uint64_t bytes() const { return ask_->bytes; }
  // Waits at most `timeout` for the share; true once it is granted.
  bool awaitGrant(std::chrono::milliseconds timeout);
  // How many previews wait before this one (0 once granted).
  std::size_t ahead() const;

 private:
  friend class MemoryBudget;
  Share(MemoryBudget& budget, std::shared_ptr<Ask> ask) : budget_(&budget), ask_(std::move(ask)) {}

  MemoryBudget* budget_;
  std::shared_ptr<Ask> ask_;
};

}  // namespace sorterra
