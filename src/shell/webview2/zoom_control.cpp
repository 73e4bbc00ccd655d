#include "shell/webview2/zoom_control.hpp"

#include "shell/webview2/com_handler.hpp"

namespace orvalen::webview2 {
namespace {

using ZoomFactorChanged =
    Handler<ICoreWebView2ZoomFactorChangedEventHandler,
            IID_ICoreWebView2ZoomFactorChangedEventHandler, ICoreWebView2Controller*, IUnknown*>;

}  // namespace

void followZoom(Host& host) {
  host.controller->put_ZoomFactor(host.zoom.level());
  EventRegistrationToken token{};
  host.controller->add_ZoomFactorChanged(
      ZoomFactorChanged::make([&host](ICoreWebView2Controller* sender, IUnknown*) {
        double factor = 1.0;
        if (FAILED(sender->get_ZoomFactor(&factor))) return S_OK;
        const double shown = host.zoom.set(factor);
        // Set again, the runtime tells of it once more, and then the level stays.
        if (shown != factor) sender->put_ZoomFactor(shown);
        return S_OK;
      }).get(),
      &token);
}

}  // namespace orvalen::webview2
