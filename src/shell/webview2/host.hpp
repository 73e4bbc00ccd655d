#pragma once

#include <windows.h>

#include <WebView2.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "shell/app_addresses.hpp"
#include "shell/app_context.hpp"
#include "shell/command_router.hpp"
#include "shell/page_zoom.hpp"
#include "shell/shell_builder.hpp"
#include "shell/shell_options.hpp"
#include "shell/webview2/application_control.hpp"
#include "shell/webview2/com_ptr.hpp"
#include "shell/webview2/hresult_text.hpp"
#include "shell/webview2/ui_thread.hpp"
#include "shell/webview2/rules/web_view_rules.hpp"
#include "sources/page_files.hpp"

namespace orvalen::webview2 {

// Names each address that the window refused once on standard error, up to a bound:
// enough to see what a misbehaving page tries, without growing for ever.
class RefusalLog {
 public:
  void write(const char* what, std::string_view address) {
    std::string shown = loggableAddress(address);
    if (logged_.size() >= kMostLogged || !logged_.insert(shown).second) return;
    std::fprintf(stderr, "Orvalen Studio: %s refused: %s\n", what, shown.c_str());
    std::fflush(stderr);
  }

 private:
  static constexpr std::size_t kMostLogged = 64;
  std::set<std::string> logged_;
};

// Everything the window and its web view share; lives on the stack of the window's
// run, and the web view is closed before it goes, so that no handler outlives it.
struct Host {
  Host(ShellBuilder& builder, const AppContext& app, const ShellOptions& options,
       Win32ApplicationControl& control)
      : app(app),
        options(options),
        control(control),
        router(app.permissions, builder.commands()),
        pageFiles(builder.states().get<PageFiles>()),
        origins(applicationOrigins(app)),
        nonces(secureNonceSource()),
        zoom(builder.zoomKeeping()) {}
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host() {
    if (controller) controller->Close();
  }

  const AppContext& app;
  const ShellOptions& options;
  Win32ApplicationControl& control;
  const CommandRouter router;
  // The files that pass between the page and the host (page_file_exchange.hpp).
  PageFiles& pageFiles;
  const ApplicationOrigins origins;
  const NonceSource nonces;
  // The web view's zoom, kept between runs.
  PageZoom zoom;
  // Shared with the commands' responders, which may answer after the window has gone.
  const std::shared_ptr<UiThread> ui = std::make_shared<UiThread>();
  MainFrameState mainFrame;
  RefusalLog refusals;
  HWND window = nullptr;
  ComPtr<ICoreWebView2Environment> environment;
  ComPtr<ICoreWebView2Controller> controller;
  ComPtr<ICoreWebView2> view;
  // The first failure that ended the window: its line for standard error and its code.
  std::string failure;
  HRESULT failureCode = S_OK;

  // A call that succeeded without giving its object counts as E_POINTER.
  void fail(const char* what, HRESULT hr) {
    if (failure.empty()) {
      failureCode = FAILED(hr) ? hr : E_POINTER;
      failure = hresultText(what, failureCode);
    }
    if (window != nullptr) DestroyWindow(window);
  }
};

}  // namespace orvalen::webview2
