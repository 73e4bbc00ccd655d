/*
 * Keeps COM handlers under numeric tokens and calls them in turn when an event is raised. The
 * first macro writes the add_ and remove_ pair of a COM class over such a list and checks the
 * calling thread before the list is touched, which is why the list itself holds no lock.
 */
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

#include "com_object.hpp"

namespace stand_in {

// The handlers of one event, called in the order they were added.
template <class Handler>
class EventHandlers {
 public:
  HRESULT add(Handler* handler, EventRegistrationToken* token) {
    if (handler == nullptr || token == nullptr) return E_POINTER;
    // Tokens count up from 1, so a token left at 0 matches no entry.
    token->value = ++last_;
    handlers_.emplace_back(last_, ComPtr<Handler>::share(handler));
    return S_OK;
  }
  void clear() { handlers_.clear(); }
  HRESULT remove(EventRegistrationToken token) {
    // An unknown or already removed token erases nothing and still gets S_OK.
    std::erase_if(handlers_, [&](const auto& entry) { return entry.first == token.value; });
    return S_OK;
  }
  [[nodiscard]] std::size_t size() const { return handlers_.size(); }
  template <class... Args>
  void raise(Args... args) {
    // Iterates over a copy, since a handler may add or remove handlers while it runs: one added
    // now is first called at the next raise, one removed now may still be called in this round.
    const auto current = handlers_;
    for (const auto& entry : current) entry.second->Invoke(args...);
  }

 private:
  std::vector<std::pair<INT64, ComPtr<Handler>>> handlers_;
  // Not reset by clear(), so a token from before it can't remove a later handler.
  INT64 last_ = 0;
};

}  // namespace stand_in

// An event's add_ and remove_, answered from the UI thread only.
#define STAND_IN_EVENT(name, Handler, list)                                                        \
  HRESULT STDMETHODCALLTYPE add_##name(Handler* handler, EventRegistrationToken* token) override { \
    STAND_IN_ON_UI_THREAD(runtime_, "add_" #name);                                                 \
    return list.add(handler, token);                                                               \
  }                                                                                                \
  HRESULT STDMETHODCALLTYPE remove_##name(EventRegistrationToken token) override {                 \
    STAND_IN_ON_UI_THREAD(runtime_, "remove_" #name);                                              \
    return list.remove(token);                                                                     \
  }
#define STAND_IN_NO_EVENT(name, Handler)                         \
  STAND_IN_UNUSED(add_##name, Handler*, EventRegistrationToken*) \
  STAND_IN_UNUSED(remove_##name, EventRegistrationToken)
