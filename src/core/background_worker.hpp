#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace orvalen {

// One thread that runs a service's blocking work off the window's thread, one job at a
// time: jobs posted to run now, in the order posted, and delayed jobs under a key, of
// which each key has at most one pending.
class BackgroundWorker {
 public:
  using Job = std::function<void()>;
  using Key = std::uint64_t;
  using Clock = std::chrono::steady_clock;
  // Where delayed jobs read the time: the steady clock, or a test's own that moves only
  // when the test moves it. The worker looks at it again at least once per delay.
  using Now = std::function<Clock::time_point()>;

  explicit BackgroundWorker(Now now = Clock::now);
  // Stops as stop() does.
  ~BackgroundWorker();
  BackgroundWorker(const BackgroundWorker&) = delete;
  BackgroundWorker& operator=(const BackgroundWorker&) = delete;

  // Runs `job` after the jobs posted before it. After stop() it runs at once on the
  // caller's thread, so that whatever it settles is still settled.
  void post(Job job);
  // Runs `job` once `delay` has passed, replacing the job pending under `key` (whose
  // time starts anew). Ignored after stop().
  void postDelayed(Key key, std::chrono::milliseconds delay, Job job);
  // Drops the job pending under `key`, if any.
  void cancel(Key key);
  // Drops every delayed job, finishes the posted ones and ends the thread.
  void stop();

 private:
  struct Delayed {
    Clock::time_point due;
    Job job;
  };
  void run();

  const Now now_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> posted_;
  std::map<Key, Delayed> delayed_;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once the members above exist
};

}  // namespace orvalen
