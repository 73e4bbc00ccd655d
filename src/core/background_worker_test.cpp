#include "core/background_worker.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>

namespace orvalen {
namespace {

using namespace std::chrono_literals;

// Waits until the worker has run everything posted so far.
void drain(BackgroundWorker& worker) {
  std::promise<void> done;
  worker.post([&done] { done.set_value(); });
  done.get_future().wait();
}

// The steady clock, telling the test when the worker's thread has read it.
class WorkerReadsClock {
 public:
  BackgroundWorker::Clock::time_point now() {
    if (std::this_thread::get_id() != tester_) {
      std::lock_guard lock(mutex_);
      workerRead_ = true;
      read_.notify_all();
    }
    return BackgroundWorker::Clock::now();
  }
  void awaitWorkerRead() {
    std::unique_lock lock(mutex_);
    read_.wait(lock, [this] { return workerRead_; });
  }

 private:
  const std::thread::id tester_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::condition_variable read_;
  bool workerRead_ = false;
};

// The worker sleeps until the earliest delayed job is due. Cancelling, replacing or
// dropping that very job while it sleeps must neither run it nor touch the dropped
// entry (which AddressSanitizer reports as a use after free).
TEST(BackgroundWorker, ChangesTheJobItIsWaitingFor) {
  struct Case {
    const char* name;
    void (*change)(BackgroundWorker&, std::atomic<int>&);
    int expected;  // what the key's job left in `ran`
  };
  const Case cases[] = {
      {"cancelled", [](BackgroundWorker& w, std::atomic<int>&) { w.cancel(1); }, 0},
      {"replaced by one due now",
       [](BackgroundWorker& w, std::atomic<int>& ran) {
         std::promise<void> done;
         w.postDelayed(1, 0ms, [&ran, &done] {
           ran = 2;
           done.set_value();
         });
         done.get_future().wait();
       },
       2},
      {"dropped by stop", [](BackgroundWorker& w, std::atomic<int>&) { w.stop(); }, 0},
  };
  for (const Case& c : cases) {
    std::atomic<int> ran = 0;
    WorkerReadsClock clock;
    BackgroundWorker worker([&clock] { return clock.now(); });
    worker.postDelayed(1, 1h, [&ran] { ran = 1; });
    // The worker reads the time under its lock right before it sleeps on the job, so
    // once it has, the change below (which takes that lock) meets it asleep.
    clock.awaitWorkerRead();
    c.change(worker, ran);
    drain(worker);
    EXPECT_EQ(ran, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace orvalen
