// orvalen-settings-portal VALUE [--read-only]
//
// Owns org.freedesktop.portal.Desktop on the session bus and answers
// org.freedesktop.appearance color-scheme with VALUE (0 no preference, 1 dark,
// 2 light). Each line on standard input sets a new value and announces it with
// SettingChanged. With --read-only it offers only the older Read method. Prints
// "ready" once the name is owned; ends when standard input closes.
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kAppearance = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kInterface = "org.freedesktop.portal.Settings";

// GDBus checks calls against this XML and turns away unlisted methods itself, so with `readOnly` a
// ReadOne or ReadAll call never reaches onCall, which therefore doesn't look at the flag.
const char* interfaceXml(bool readOnly) {
  if (readOnly) {
    return "<node><interface name='org.freedesktop.portal.Settings'>"
           "<method name='Read'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
           "<arg type='v' direction='out'/></method>"
           "<signal name='SettingChanged'><arg type='s'/><arg type='s'/><arg type='v'/></signal>"
           "<property name='version' type='u' access='read'/>"
           "</interface></node>";
  }
  return "<node><interface name='org.freedesktop.portal.Settings'>"
         "<method name='ReadAll'><arg type='as' direction='in'/>"
         "<arg type='a{sa{sv}}' direction='out'/></method>"
         "<method name='Read'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
         "<arg type='v' direction='out'/></method>"
         "<method name='ReadOne'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
         "<arg type='v' direction='out'/></method>"
         "<signal name='SettingChanged'><arg type='s'/><arg type='s'/><arg type='v'/></signal>"
         "<property name='version' type='u' access='read'/>"
         "</interface></node>";
}

// The one instance lives in main, which passes it to the callbacks as user data. They all run from
// the main loop on main's thread, so the fields need no lock, and it must outlive the loop.
struct Portal {
  guint32 value = 0;
  bool readOnly = false;
  GDBusConnection* bus = nullptr;
  GMainLoop* loop = nullptr;
};

// ReadAll is answered first because its argument is a list; what remains is Read or ReadOne, which
// take the same two strings. GDBus has already checked the argument types against the XML.
void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  auto& portal = *static_cast<Portal*>(data);
  if (std::strcmp(method, "ReadAll") == 0) {
    // The two opens make the outer entry and its inner dictionary, and each needs its close. With
    // value 1 the reply holds {'org.freedesktop.appearance': {'color-scheme': <uint32 1>}}.
    // g_variant_new takes the builder's contents, so nothing is left to clear.
    GVariantBuilder all;
    g_variant_builder_init(&all, G_VARIANT_TYPE("a{sa{sv}}"));
    g_variant_builder_open(&all, G_VARIANT_TYPE("{sa{sv}}"));
    g_variant_builder_add(&all, "s", kAppearance);
    g_variant_builder_open(&all, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&all, "{sv}", kKey, g_variant_new_uint32(portal.value));
    g_variant_builder_close(&all);
    g_variant_builder_close(&all);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a{sa{sv}})", &all));
    return;
  }
  const gchar* space = nullptr;
  const gchar* key = nullptr;
  // The & in the format lends pointers into `parameters`: they must not be freed or kept after the
  // call.
  g_variant_get(parameters, "(&s&s)", &space, &key);
  if (std::strcmp(space, kAppearance) != 0 || std::strcmp(key, kKey) != 0) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound",
                                               "Requested setting not found");
    return;
  }
  // The new variant is floating, and the container it is put into takes it over, so no unref
  // follows. For value 1, ReadOne answers (<uint32 1>,) and Read answers (<<uint32 1>>,).
  GVariant* value = g_variant_new_uint32(portal.value);
  // Read wraps the value once more than ReadOne.
  if (std::strcmp(method, "Read") == 0) value = g_variant_new_variant(value);
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
}

// `version` is the one property in the XML, so its name is not looked at. It has to agree with the
// offered methods: 1 goes with Read alone, 2 with ReadOne.
GVariant* onProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                     GError**, gpointer data) {
  return g_variant_new_uint32(static_cast<Portal*>(data)->readOnly ? 1 : 2);
}

gboolean onInput(GIOChannel* channel, GIOCondition, gpointer data) {
  auto& portal = *static_cast<Portal*>(data);
  gchar* line = nullptr;
  // End of input and read errors both count as the end, which is how closing standard input stops
  // the program.
  if (g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    g_main_loop_quit(portal.loop);
    return G_SOURCE_REMOVE;
  }
  // Stored before the signal goes out, so that a client that reads again on hearing it gets the
  // new value. strtoul stops at the line end; a line without a number gives 0.
  portal.value = static_cast<guint32>(std::strtoul(line, nullptr, 10));
  g_free(line);
  g_dbus_connection_emit_signal(
      portal.bus, nullptr, kPath, kInterface, "SettingChanged",
      g_variant_new("(ssv)", kAppearance, kKey, g_variant_new_uint32(portal.value)), nullptr);
  // Emitting only queues the signal. Flushing first means that whoever reads the "changed" line
  // knows the signal has already been sent.
  g_dbus_connection_flush_sync(portal.bus, nullptr, nullptr);
  std::printf("changed %u\n", portal.value);
  std::fflush(stdout);
  return G_SOURCE_CONTINUE;
}

void onNameAcquired(GDBusConnection*, const gchar*, gpointer) {
  std::printf("ready\n");
  // Standard output on a pipe is buffered in blocks, so without the flush a waiting test would not
  // see the line.
  std::fflush(stdout);
}

// Runs when the name already has an owner, since main asks not to be queued for it, and also when
// the name is lost later.
void onNameLost(GDBusConnection*, const gchar* name, gpointer data) {
  std::fprintf(stderr, "orvalen-settings-portal: cannot own %s\n", name);
  g_main_loop_quit(static_cast<Portal*>(data)->loop);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: orvalen-settings-portal VALUE [--read-only]\n");
    return 2;
  }
  Portal portal;
  portal.value = static_cast<guint32>(std::strtoul(argv[1], nullptr, 10));
  portal.readOnly = argc > 2 && std::strcmp(argv[2], "--read-only") == 0;
  portal.loop = g_main_loop_new(nullptr, FALSE);

  GError* error = nullptr;
  portal.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (portal.bus == nullptr) {
    std::fprintf(stderr, "orvalen-settings-portal: %s\n", error->message);
    return 1;
  }
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(interfaceXml(portal.readOnly), nullptr);
  const GDBusInterfaceVTable vtable{onCall, onProperty, nullptr, {}};
  // The object is registered before the name is requested, so that a client that sees the name
  // appear finds the settings already there.
  g_dbus_connection_register_object(portal.bus, kPath, node->interfaces[0], &vtable, &portal,
                                    nullptr, nullptr);
  // The name callbacks arrive through the main loop, so neither "ready" nor the error is printed
  // before g_main_loop_run.
  const guint owner = g_bus_own_name_on_connection(portal.bus, "org.freedesktop.portal.Desktop",
                                                   G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                                                   onNameAcquired, onNameLost, &portal, nullptr);

  GIOChannel* input = g_io_channel_unix_new(0);
  // G_IO_HUP wakes onInput when the other end of a pipe closes without sending anything more.
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), onInput, &portal);
  g_main_loop_run(portal.loop);

  g_bus_unown_name(owner);
  g_io_channel_unref(input);
  g_dbus_node_info_unref(node);
  g_object_unref(portal.bus);
  g_main_loop_unref(portal.loop);
  return 0;
}
