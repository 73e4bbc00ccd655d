#pragma once

#include <gio/gio.h>
#include <gtk/gtk.h>

#include "shell/gtk/colour_scheme.hpp"
#include "shell/gtk/gobject_ptr.hpp"

namespace orvalen::gtk {

// Keeps the page on the desktop's light or dark preference, live, and the window's
// frame dark.
//
// The web view reports a dark colour scheme to the page exactly when GTK's
// dark-theme preference is set (or the theme's name marks it dark), so that
// preference is driven from the desktop: the settings portal where one answers on
// the session bus, else GNOME's setting where its schema is installed, else the
// theme's name. GTK also derives the window's X11 theme variant from it, so the
// variant is set back to dark after every change: the frame stays dark whatever the
// page shows. A dark-named theme on a desktop that prefers light is replaced by its
// light variant for this application, and given back when the desktop turns dark.
class DesktopColourScheme {
 public:
  // `darkFrame`: the window's configured theme is dark.
  DesktopColourScheme(GtkWindow* window, bool darkFrame);
  ~DesktopColourScheme();
  DesktopColourScheme(const DesktopColourScheme&) = delete;
  DesktopColourScheme& operator=(const DesktopColourScheme&) = delete;

 private:
  void followGnome();
  void askPortal(const char* method);
  void apply();
  void keepFrameDark();

  static void onBus(GObject*, GAsyncResult* result, gpointer self);
  static void onPortalAnswer(GObject* bus, GAsyncResult* result, gpointer self);
  static void onPortalChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                              const gchar*, GVariant* parameters, gpointer self);
  static void onGnomeChanged(GSettings*, const gchar*, gpointer self);
  static void onThemeChanged(GObject*, GParamSpec*, gpointer self);
  static void onFrameShown(GtkWidget*, gpointer self);

  GtkSettings* settings_;
  GtkWindow* window_;  // cleared by GObject when the window is freed
  bool darkFrame_;
  DesktopPreference preference_;

  GObjectPtr<GCancellable> cancellable_;
  GObjectPtr<GDBusConnection> bus_;
  guint portalSubscription_ = 0;
  GObjectPtr<GSettings> gnome_;
  gulong gnomeHandler_ = 0;
  gulong themeHandler_ = 0;
  gulong realizeHandler_ = 0;
  gulong mapHandler_ = 0;
  bool themeReplaced_ = false;   // gtk-theme-name holds our light variant
  bool replacingTheme_ = false;  // while we change it ourselves
};

}  // namespace orvalen::gtk
