/*
 * Turns queued functions into window messages, so that they run from the thread's message loop and
 * not inside the caller. Posted work waits in a queue with one wake-up message for each piece;
 * conditional work waits in a second list that a timer polls and moves to the first. There is no
 * lock, so all calls have to come from the thread that made the object.
 */
#include "dispatcher.hpp"

#include <utility>

namespace stand_in {
namespace {

constexpr const wchar_t* kClass = L"OrvalenWebView2StandIn";
constexpr UINT kWake = WM_APP + 7;
constexpr UINT_PTR kTimer = 1;
constexpr UINT kCheckEvery = 20;  // milliseconds

}  // namespace

Dispatcher::Dispatcher() {
  WNDCLASSEXW description{};
  description.cbSize = sizeof description;
  description.lpfnWndProc = procedure;
  description.hInstance = GetModuleHandleW(nullptr);
  description.lpszClassName = kClass;
  RegisterClassExW(&description);
  window_ = CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), this);
}

Dispatcher::~Dispatcher() {
  if (window_ != nullptr) DestroyWindow(window_);
}

void Dispatcher::post(std::function<void()> work) {
  work_.push_back(std::move(work));
  PostMessageW(window_, kWake, 0, 0);
}

void Dispatcher::when(std::function<bool()> ready, std::function<void()> work,
                      std::function<void()> late, std::chrono::milliseconds limit) {
  waiting_.push_back({std::move(ready), std::move(work), std::move(late),
                      std::chrono::steady_clock::now() + limit});
  SetTimer(window_, kTimer, kCheckEvery, nullptr);
  check();
}

void Dispatcher::runPosted() {
  // One piece per wake-up: what it posts runs after what the program posted meanwhile.
  if (work_.empty()) return;
  // Taken out of the queue before it runs, because the work may post more and change the deque
  // under a reference still in use.
  auto work = std::move(work_.front());
  work_.pop_front();
  work();
}

void Dispatcher::check() {
  const auto now = std::chrono::steady_clock::now();
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    // Readiness is tested before the deadline, so a condition that holds at the last check still
    // wins. With a limit of 50 ms and checks every 20, lateness is noticed at about 60.
    if (it->ready()) {
      post(std::move(it->work));
    } else if (now >= it->deadline) {
      post(std::move(it->late));
    } else {
      ++it;
      continue;
    }
    it = waiting_.erase(it);
  }
  if (waiting_.empty()) KillTimer(window_, kTimer);
}

LRESULT CALLBACK Dispatcher::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* self = reinterpret_cast<Dispatcher*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr && message == kWake) {
    self->runPosted();
    return 0;
  }
  if (self != nullptr && message == WM_TIMER && wParam == kTimer) {
    self->check();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace stand_in
