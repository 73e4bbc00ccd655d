/*
 * Runs jobs on one thread that sleeps on a condition variable until a job is posted, a delayed one
 * falls due or stop() is called. Both queues and the stop flag are shared under one mutex, and
 * run() looks at them anew after each wake-up. Posted jobs go before delayed ones, even those
 * already due.
 */
#include "core/background_worker.hpp"

#include <algorithm>

namespace orvalen {

BackgroundWorker::BackgroundWorker(Now now) : now_(std::move(now)), thread_([this] { run(); }) {}

BackgroundWorker::~BackgroundWorker() {
  stop();
}

void BackgroundWorker::post(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      posted_.push_back(std::move(job));
      wake_.notify_one();
      return;
    }
  }
  job();
}

void BackgroundWorker::postDelayed(Key key, std::chrono::milliseconds delay, Job job) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  delayed_[key] = Delayed{now_() + delay, std::move(job)};
  // The new job may be due before the one the thread sleeps for, so the wait has to be worked out
  // again.
  wake_.notify_one();
}

void BackgroundWorker::cancel(Key key) {
  std::lock_guard lock(mutex_);
  delayed_.erase(key);
}

void BackgroundWorker::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    delayed_.clear();
    wake_.notify_one();
  }
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void BackgroundWorker::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    Job job;
    if (!posted_.empty()) {
      job = std::move(posted_.front());
      posted_.pop_front();
    } else if (stopping_) {
      return;
    } else if (delayed_.empty()) {
      wake_.wait(lock);
      continue;
    } else {
      const auto next = std::min_element(delayed_.begin(), delayed_.end(), [](auto& a, auto& b) {
        return a.second.due < b.second.due;
      });
      // While the lock is released, cancel(), stop() or a replacing postDelayed() may
      // change or free the entry: its time is read again after waking.
      if (const Clock::duration left = next->second.due - now_(); left > Clock::duration::zero()) {
        wake_.wait_for(lock, left);
        continue;
      }
      job = std::move(next->second.job);
      delayed_.erase(next);
    }
    lock.unlock();
    // The lock is released so that a job can itself call post() or cancel() without deadlocking.
    job();
    lock.lock();
  }
}

}  // namespace orvalen
