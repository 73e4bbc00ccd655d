/*
 * Gathers the desktop's colour preference from three sources and applies the result to GTK's
 * settings. The constructor reads the theme and GNOME at once and applies them, while the portal
 * is asked asynchronously over the session bus. Answers and change signals update the shared
 * preference and run apply() again, which sets the dark preference, swaps the theme name if needed
 * and finally restores the frame. The asynchronous callbacks hold a bare pointer to this object,
 * so they must check for cancellation before using it.
 */
#include "shell/gtk/desktop_colour_scheme.hpp"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace orvalen::gtk {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kPortalSettings = "org.freedesktop.portal.Settings";
constexpr const char* kAppearance = "org.freedesktop.appearance";
constexpr const char* kColourSchemeKey = "color-scheme";
constexpr const char* kGnomeInterface = "org.gnome.desktop.interface";
// A portal that is started on demand may take a moment; the other sources apply
// meanwhile.
constexpr int kPortalTimeoutMilliseconds = 5000;

std::string themeNameOf(GtkSettings* settings) {
  gchar* raw = nullptr;
  g_object_get(settings, "gtk-theme-name", &raw, nullptr);
  // The getter returns a newly allocated string, which the smart pointer frees; a null name
  // becomes an empty one.
  GCharPtr name(raw);
  return name ? name.get() : "";
}

// The value of the setting, unwrapped from the variants that ReadOne (one level) and
// the older Read (two levels) put around it.
std::optional<std::uint32_t> portalValue(GVariant* value) {
  // Takes a reference of its own, so that the loop can release one level after another without
  // touching the caller's. The change signal's value arrives already unwrapped and passes through
  // the loop zero times.
  GVariant* inner = g_variant_ref(value);
  while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
    GVariant* next = g_variant_get_variant(inner);
    g_variant_unref(inner);
    inner = next;
  }
  std::optional<std::uint32_t> result;
  // A value of another type leaves the result empty, and the next source decides.
  if (g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) result = g_variant_get_uint32(inner);
  g_variant_unref(inner);
  return result;
}

}  // namespace

DesktopColourScheme::DesktopColourScheme(GtkWindow* window, bool darkFrame)
    : settings_(gtk_settings_get_default()),
      window_(window),
      darkFrame_(darkFrame),
      cancellable_(g_cancellable_new()) {
  g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  // GTK sets the variant from its preference when the window is realized and mapped.
  realizeHandler_ = g_signal_connect_after(window_, "realize", G_CALLBACK(onFrameShown), this);
  // Connected to run after the default handlers, so that the dark variant is set last and stands.
  mapHandler_ = g_signal_connect_after(window_, "map", G_CALLBACK(onFrameShown), this);
  preference_.themeName = themeNameOf(settings_);
  themeHandler_ =
      g_signal_connect(settings_, "notify::gtk-theme-name", G_CALLBACK(onThemeChanged), this);
  // GNOME is read before the first apply(), so the page has a scheme without waiting for the bus.
  followGnome();
  apply();
  g_bus_get(G_BUS_TYPE_SESSION, cancellable_.get(), onBus, this);
}

DesktopColourScheme::~DesktopColourScheme() {
  // Callbacks of cancelled calls can still run once this object is gone; the cancellation error is
  // what keeps them from using it.
  g_cancellable_cancel(cancellable_.get());
  if (portalSubscription_ != 0)
    g_dbus_connection_signal_unsubscribe(bus_.get(), portalSubscription_);
  if (gnomeHandler_ != 0) g_signal_handler_disconnect(gnome_.get(), gnomeHandler_);
  // GTK's default settings object outlives this one, so a handler left connected would be called
  // with a dangling pointer.
  g_signal_handler_disconnect(settings_, themeHandler_);
  // A null window has been freed already, and its handlers went with it.
  if (window_ != nullptr) {
    g_signal_handler_disconnect(window_, realizeHandler_);
    g_signal_handler_disconnect(window_, mapHandler_);
    g_object_remove_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  }
}

void DesktopColourScheme::followGnome() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (source == nullptr) return;
  // GSettings aborts the program when a schema or key is missing, so both are looked up before
  // they are used.
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, kGnomeInterface, TRUE);
  if (schema == nullptr) return;
  if (g_settings_schema_has_key(schema, kColourSchemeKey)) {
    gnome_.reset(g_settings_new_full(schema, nullptr, nullptr));
    GCharPtr value(g_settings_get_string(gnome_.get(), kColourSchemeKey));
    preference_.gnome = value.get();
    gnomeHandler_ =
        g_signal_connect(gnome_.get(), "changed::color-scheme", G_CALLBACK(onGnomeChanged), this);
  }
  g_settings_schema_unref(schema);
}

void DesktopColourScheme::onBus(GObject*, GAsyncResult* result, gpointer self) {
  GError* raw = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &raw);
  GErrorPtr error(raw);
  if (bus == nullptr) return;  // cancelled, or no session bus: the other sources stand
  auto& scheme = *static_cast<DesktopColourScheme*>(self);
  scheme.bus_.reset(bus);
  // Subscribing before asking means that a change made while the first answer is on its way is not
  // missed. The last string filters on the signal's first argument, the settings namespace.
  scheme.portalSubscription_ = g_dbus_connection_signal_subscribe(
      bus, kPortalName, kPortalSettings, "SettingChanged", kPortalPath, kAppearance,
      G_DBUS_SIGNAL_FLAGS_NONE, onPortalChanged, self, nullptr);
  scheme.askPortal("ReadOne");
}

void DesktopColourScheme::askPortal(const char* method) {
  // The expected reply type makes a differently shaped answer arrive as an error, so the child
  // read in onPortalAnswer exists.
  g_dbus_connection_call(bus_.get(), kPortalName, kPortalPath, kPortalSettings, method,
                         g_variant_new("(ss)", kAppearance, kColourSchemeKey),
                         G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, kPortalTimeoutMilliseconds,
                         cancellable_.get(), onPortalAnswer, this);
}

void DesktopColourScheme::onPortalAnswer(GObject* bus, GAsyncResult* result, gpointer self) {
  GError* raw = nullptr;
  GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw);
  GErrorPtr error(raw);
  // This has to come before self is touched, as the object may already be destroyed.
  if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  auto& scheme = *static_cast<DesktopColourScheme*>(self);
  if (answer == nullptr) {
    // Portals before version 2 have only Read.
    if (g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD)) {
      scheme.askPortal("Read");
    }
    return;  // no portal: GNOME's setting or the theme decide
  }
  GVariant* value = g_variant_get_child_value(answer, 0);
  scheme.preference_.portal = portalValue(value);
  g_variant_unref(value);
  g_variant_unref(answer);
  scheme.apply();
}

void DesktopColourScheme::onPortalChanged(GDBusConnection*, const gchar*, const gchar*,
                                          const gchar*, const gchar*, GVariant* parameters,
                                          gpointer self) {
  // The unpacking below requires exactly this type, so other signals are dropped first.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
  const gchar* space = nullptr;
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  // The two strings are borrowed from the parameters, but the value is a new reference that must
  // be released whether or not the key matches.
  g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
  auto& scheme = *static_cast<DesktopColourScheme*>(self);
  if (g_strcmp0(space, kAppearance) == 0 && g_strcmp0(key, kColourSchemeKey) == 0) {
    scheme.preference_.portal = portalValue(value);
    scheme.apply();
  }
  g_variant_unref(value);
}

void DesktopColourScheme::onGnomeChanged(GSettings* settings, const gchar*, gpointer self) {
  auto& scheme = *static_cast<DesktopColourScheme*>(self);
  GCharPtr value(g_settings_get_string(settings, kColourSchemeKey));
  scheme.preference_.gnome = value.get();
  scheme.apply();
}

void DesktopColourScheme::onThemeChanged(GObject*, GParamSpec*, gpointer self) {
  auto& scheme = *static_cast<DesktopColourScheme*>(self);
  // The notification arrives during the g_object_set in apply(). Without this check "Adwaita"
  // would overwrite the remembered "Adwaita-dark", and the desktop's choice would be lost.
  if (scheme.replacingTheme_) return;  // our own light variant, not the desktop's choice
  scheme.preference_.themeName = themeNameOf(scheme.settings_);
  scheme.apply();
}

void DesktopColourScheme::onFrameShown(GtkWidget*, gpointer self) {
  static_cast<DesktopColourScheme*>(self)->keepFrameDark();
}

void DesktopColourScheme::apply() {
  const gboolean dark = colourSchemeOf(preference_) == ColourScheme::dark ? TRUE : FALSE;
  gboolean current = FALSE;
  g_object_get(settings_, "gtk-application-prefer-dark-theme", &current, nullptr);
  if (current != dark) {
    g_object_set(settings_, "gtk-application-prefer-dark-theme", dark, nullptr);
  }
  // A dark-named theme would keep the page dark; a light desktop gets its light variant.
  const std::string light = dark ? "" : lightVariantOf(preference_.themeName);
  // Example: with portal 2 and "Adwaita-dark", GTK is given "Adwaita" while the preference keeps
  // the dark name. If the portal then says 1, the light name is empty and the reset branch runs.
  replacingTheme_ = true;
  if (!light.empty()) {
    g_object_set(settings_, "gtk-theme-name", light.c_str(), nullptr);
    themeReplaced_ = true;
  } else if (themeReplaced_) {
    // Resetting drops the value set by the application, so the desktop's own theme name applies
    // again.
    gtk_settings_reset_property(settings_, "gtk-theme-name");
    themeReplaced_ = false;
  }
  replacingTheme_ = false;
  keepFrameDark();
}

void DesktopColourScheme::keepFrameDark() {
  if (window_ == nullptr || !darkFrame_) return;
#ifdef GDK_WINDOWING_X11
  GdkWindow* frame = gtk_widget_get_window(GTK_WIDGET(window_));
  static char dark[] = "dark";  // the call takes a mutable string
  // The frame is null until the window is realized, and under Wayland it is not an X11 window;
  // both cases are left alone.
  if (frame != nullptr && GDK_IS_X11_WINDOW(frame)) gdk_x11_window_set_theme_variant(frame, dark);
#endif
}

}  // namespace orvalen::gtk
