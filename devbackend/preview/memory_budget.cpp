/*
 * Shares out one sum of memory strictly in the order of asking. ask() queues an entry that the
 * line and the Share both point to, so the Share still sees the grant after grantInOrder() has
 * dropped the entry from the line. When a Share goes, its bytes or its place come free and the
 * line is looked at again, all under one mutex.
 */
#include "preview/memory_budget.hpp"

#include <algorithm>
#include <utility>

namespace sorterra {

MemoryBudget::MemoryBudget(std::uint64_t total, std::size_t max_waiting)
    : total_(total), max_waiting_(max_waiting) {}

bool MemoryBudget::lineHasRoom() const {
  const std::lock_guard lock(mutex_);
  return waiting_.size() < max_waiting_;
}

std::optional<MemoryBudget::Share> MemoryBudget::ask(std::uint64_t bytes) {
  const std::lock_guard lock(mutex_);
  if (waiting_.size() >= max_waiting_) return std::nullopt;
  // Cut to the total, because a larger ask could never be granted and would block everyone behind
  // it.
  auto asked = std::make_shared<Ask>(Ask{std::min(bytes, total_), false});
  waiting_.push_back(asked);
  grantInOrder();
  return Share(*this, std::move(asked));
}

void MemoryBudget::grantInOrder() {
  // In order only: a large share first in line is not passed by ever more small ones.
  while (!waiting_.empty() && waiting_.front()->bytes <= total_ - taken_) {
    // Only what fits is added, so taken_ never passes total_ and the subtraction above cannot
    // wrap.
    taken_ += waiting_.front()->bytes;
    waiting_.front()->granted = true;
    waiting_.pop_front();
  }
  changed_.notify_all();
}

MemoryBudget::Share::Share(Share&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), ask_(std::move(other.ask_)) {}

MemoryBudget::Share::~Share() {
  // A share that was moved from holds nothing to give back.
  if (budget_ == nullptr) return;
  const std::lock_guard lock(budget_->mutex_);
  if (ask_->granted) {
    budget_->taken_ -= ask_->bytes;
  } else {
    std::erase(budget_->waiting_, ask_);
  }
  // Needed for a waiting share too: with 40 of 100 free, a 10 can pass once the 60 before it
  // leaves.
  budget_->grantInOrder();
}

bool MemoryBudget::Share::awaitGrant(std::chrono::milliseconds timeout) {
  std::unique_lock lock(budget_->mutex_);
  return budget_->changed_.wait_for(lock, timeout, [this] { return ask_->granted; });
}

std::size_t MemoryBudget::Share::ahead() const {
  const std::lock_guard lock(budget_->mutex_);
  const auto& line = budget_->waiting_;
  const auto at = std::find(line.begin(), line.end(), ask_);
  return at == line.end() ? 0 : static_cast<std::size_t>(at - line.begin());
}

}  // namespace sorterra
