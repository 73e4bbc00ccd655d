/*
 * Turns Ctrl with certain keys or the wheel into changes of the web view's zoom level. Each
 * handler translates its event into a change, lets the zoom state decide whether the level moved,
 * and sets it on the view if so. Recognised events are consumed even when the level stays the
 * same; the rest go on to the page.
 */
#include "shell/gtk/zoom_control.hpp"

namespace orvalen::gtk {
namespace {

constexpr guint kModifiers = GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK |
                             GDK_HYPER_MASK | GDK_META_MASK;

// Lock keys are outside the mask, so Num Lock does not matter. Ctrl+Shift passes because Shift is
// removed, Ctrl+Alt fails.
bool onlyControl(guint state) {
  return (state & kModifiers & ~GDK_SHIFT_MASK) == GDK_CONTROL_MASK;
}

}  // namespace

std::optional<ZoomChange> zoomChangeOfKey(guint keyval, GdkModifierType state) {
  if (!onlyControl(state)) return std::nullopt;
  switch (keyval) {
    case GDK_KEY_plus:
    case GDK_KEY_equal:  // "+" without Shift on a US layout
    case GDK_KEY_KP_Add:
      return ZoomChange::in;
    case GDK_KEY_minus:
    case GDK_KEY_underscore:
    case GDK_KEY_KP_Subtract:
      return ZoomChange::out;
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
      return ZoomChange::reset;
    default:
      return std::nullopt;
  }
}

ZoomControl::ZoomControl(WebKitWebView* view, ZoomKeeping keeping)
    : view_(view), zoom_(std::move(keeping)) {
  apply();
  gtk_widget_add_events(GTK_WIDGET(view_), GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
  // Connected before the web view's own handlers, which hand every event to the page.
  keyHandler_ = g_signal_connect(view_, "key-press-event", G_CALLBACK(onKeyPress), this);
  scrollHandler_ = g_signal_connect(view_, "scroll-event", G_CALLBACK(onScroll), this);
}

// The handlers carry a bare pointer to this object, so they are disconnected here, while the view
// must still exist.
ZoomControl::~ZoomControl() {
  g_signal_handler_disconnect(view_, keyHandler_);
  g_signal_handler_disconnect(view_, scrollHandler_);
}

void ZoomControl::apply() {
  webkit_web_view_set_zoom_level(view_, zoom_.level());
}

gboolean ZoomControl::onKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  const std::optional<ZoomChange> change =
      zoomChangeOfKey(event->keyval, static_cast<GdkModifierType>(event->state));
  if (!change) return FALSE;
  auto* control = static_cast<ZoomControl*>(self);
  if (control->zoom_.change(*change)) control->apply();
  return TRUE;
}

gboolean ZoomControl::onScroll(GtkWidget*, GdkEventScroll* event, gpointer self) {
  if (!onlyControl(event->state)) return FALSE;
  double notches = 0;
  switch (event->direction) {
    case GDK_SCROLL_UP:
      notches = 1;
      break;
    case GDK_SCROLL_DOWN:
      notches = -1;
      break;
    case GDK_SCROLL_SMOOTH:
      // GDK's delta grows downwards, so the sign is turned: 0.5 becomes -0.5, the same direction
      // as the -1 for a step down.
      notches = -event->delta_y;
      break;
    default:
      return FALSE;  // sideways
  }
  auto* control = static_cast<ZoomControl*>(self);
  if (control->zoom_.wheel(notches)) control->apply();
  return TRUE;
}

}  // namespace orvalen::gtk
