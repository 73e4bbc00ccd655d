/*
 * Reports a broken rule once per distinct text and checks that a call comes from the UI thread.
 */
#include "runtime.hpp"

#include <cstdio>

namespace stand_in {

void Runtime::breach(const std::string& rule) {
  {
    const std::lock_guard lock(breachesMutex_);
    if (!breaches_.insert(rule).second) return;
  }
  // Reached with the set's lock released; the recorder takes its own.
  recorder.line("breach " + rule);
  std::fprintf(stderr, "WebView2 stand-in: the program broke a rule of the runtime: %s\n",
               rule.c_str());
  std::fflush(stderr);
}

bool Runtime::onUiThread(const char* call) {
  if (GetCurrentThreadId() == uiThread) return true;
  breach(std::string(call) + " called from a thread other than the UI thread");
  return false;
}

}  // namespace stand_in
