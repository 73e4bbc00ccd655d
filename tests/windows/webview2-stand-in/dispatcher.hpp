#pragma once

#include <windows.h>

#include <chrono>
#include <deque>
#include <functional>

namespace stand_in {

// Runs work later on the program's window thread, as the runtime raises its events
// and completes its calls: from the message loop, never inside the call that caused
// them. A hidden message-only window carries the wake-ups.
class Dispatcher {
 public:
  Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;
  ~Dispatcher();

  void post(std::function<void()> work);
  // Runs `work` once `ready` holds (checked now and then), or `late` after `limit`.
  void when(std::function<bool()> ready, std::function<void()> work, std::function<void()> late,
            std::chrono::milliseconds limit);

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void runPosted();
  void check();

  HWND window_ = nullptr;
  std::deque<std::function<void()>> work_;
  struct Waiting {
    std::function<bool()> ready;
    std::function<void()> work, late;
    std::chrono::steady_clock::time_point deadline;
  };
  std::deque<Waiting> waiting_;
};

}  // namespace stand_in
