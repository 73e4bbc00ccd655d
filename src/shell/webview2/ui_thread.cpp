/*
 * A mutex-guarded queue that other threads fill and the window's thread empties, woken by a posted
 * window message.
 */
#include "shell/webview2/ui_thread.hpp"

#include <utility>

namespace orvalen::webview2 {

void UiThread::attach(HWND window) {
  const std::lock_guard lock(mutex_);
  window_ = window;
}

void UiThread::detach() {
  const std::lock_guard lock(mutex_);
  window_ = nullptr;
  work_.clear();
}

void UiThread::post(std::function<void()> work) {
  const std::lock_guard lock(mutex_);
  if (window_ == nullptr) return;
  work_.push_back(std::move(work));
  // One wake-up per piece of work; runPosted takes whatever is there.
  PostMessageW(window_, kMessage, 0, 0);
}

void UiThread::runPosted() {
  std::deque<std::function<void()>> ready;
  {
    const std::lock_guard lock(mutex_);
    // Swapped out so that the work runs without the lock; work that calls post would otherwise
    // deadlock.
    ready.swap(work_);
  }
  for (auto& work : ready) work();
}

}  // namespace orvalen::webview2
