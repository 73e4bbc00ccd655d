#include "core/background_worker.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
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
    BackgroundWorker worker;
    worker.postDelayed(1, 1h, [&ran] { ran = 1; });
    // Time for the worker to begin its sleep on that job; the checks hold either way.
    std::this_thread::sleep_for(50ms);
    c.change(worker, ran);
    drain(worker);
    EXPECT_EQ(ran, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace orvalen
