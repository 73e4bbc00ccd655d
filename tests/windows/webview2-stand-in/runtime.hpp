#pragma once

#include <windows.h>

#include <WebView2.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "com_object.hpp"
#include "dispatcher.hpp"
#include "recorder.hpp"

namespace stand_in {

class WebView;
class Controller;

// What the whole stand-in shares: the log, the event loop's helper, the custom schemes
// the program registered when it created the environment, and the rules of the runtime
// that the program must keep.
struct Runtime {
  explicit Runtime(const std::wstring& logPath) : recorder(logPath) {}
  Recorder recorder;
  Dispatcher dispatcher;
  std::vector<std::wstring> schemes;
  // The script of this run, one step a line; it starts once the first page has loaded.
  std::vector<std::string> script;
  ComPtr<ICoreWebView2Environment> environment;
  WebView* view = nullptr;
  Controller* controller = nullptr;
  HWND parent = nullptr;
  // The thread that created the environment: the program's UI thread.
  DWORD uiThread = 0;

  // A rule of the runtime that the program broke: named in the log ("breach ...") and
  // on standard error, once each, so that the suite fails on it.
  void breach(const std::string& rule);
  // Whether this call comes from the UI thread; a call from any other is a breach.
  [[nodiscard]] bool onUiThread(const char* call);

 private:
  // Calls from other threads end up here too.
  std::mutex breachesMutex_;
  std::set<std::string> breaches_;
};

}  // namespace stand_in

// The runtime answers a call from another thread with RPC_E_WRONG_THREAD and does
// nothing: "requests into the WebView2 must be done on that thread"
// (https://learn.microsoft.com/microsoft-edge/webview2/concepts/threading-model).
#define STAND_IN_ON_UI_THREAD(runtime, call) \
  if (!(runtime).onUiThread(call)) return RPC_E_WRONG_THREAD
