#pragma once

#include <windows.h>

#include "core/result.hpp"
#include "shell/webview2/host.hpp"
#include "shell/webview2/rules/web_view_rules.hpp"

namespace orvalen::webview2 {

// The main window's class, with the brush that paints the window before the page does.
class WindowClass {
 public:
  explicit WindowClass(const Colour& background);
  WindowClass(const WindowClass&) = delete;
  WindowClass& operator=(const WindowClass&) = delete;
  ~WindowClass();
  bool registered() const { return registered_; }

 private:
  HBRUSH brush_;
  bool registered_ = false;
};

// The main window, centred at its configured size, with `host` behind its messages:
// sizing the web view, the minimum size at each display's scale, focus, posted work,
// and the end of the application when it goes.
[[nodiscard]] Result<HWND> createWindow(Host& host);

// The web view fills the window's client area.
void fitViewToWindow(Host& host);

}  // namespace orvalen::webview2
