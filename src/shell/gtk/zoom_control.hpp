#pragma once

#include <webkit2/webkit2.h>

#include <optional>

#include "shell/page_zoom.hpp"

namespace orvalen::gtk {

// The window's zoom: Ctrl+Plus, Ctrl+Minus, Ctrl+0 and the wheel with Ctrl held change
// the web view's zoom level, which is kept between runs. The level is applied as soon
// as the control exists, so the page is laid out at it from its first paint. The keys
// are taken before the page sees them, whichever element has the focus.
class ZoomControl {
 public:
  ZoomControl(WebKitWebView* view, ZoomKeeping keeping);
  ~ZoomControl();
  ZoomControl(const ZoomControl&) = delete;
  ZoomControl& operator=(const ZoomControl&) = delete;

 private:
  static gboolean onKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean onScroll(GtkWidget*, GdkEventScroll* event, gpointer self);
  void apply();

  WebKitWebView* view_;
  PageZoom zoom_;
  gulong keyHandler_ = 0;
  gulong scrollHandler_ = 0;
};

// What a key press asks of the zoom; nothing for any other key. Ctrl must be held and
// no other modifier than Shift (which some layouts need for "+").
[[nodiscard]] std::optional<ZoomChange> zoomChangeOfKey(guint keyval, GdkModifierType state);

}  // namespace orvalen::gtk
