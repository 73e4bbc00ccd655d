#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>

namespace orvalen::webview2 {

// Runs work on the window's thread, from any thread: the web view may only be touched
// there, and commands answer from threads of their own.
class UiThread {
 public:
  static constexpr UINT kMessage = WM_APP + 1;

  void attach(HWND window);
  // Work posted before a window exists, or after it has gone, is dropped.
  void post(std::function<void()> work);
  // Runs what was posted; the window procedure calls it for kMessage.
  void runPosted();
  void detach();

 private:
  std::mutex mutex_;
  HWND window_ = nullptr;
  std::deque<std::function<void()>> work_;
};

}  // namespace orvalen::webview2
