/*
 * Builds the main window around a web view and runs the GTK loop until the application ends. The
 * web context, content manager and settings come first because the view is constructed from them;
 * the guard, command bridge, file drops and zoom then attach to the view, and the window takes it
 * in. The page is loaded last, once the scheme, scripts and handlers are in place. The helpers are
 * locals of one function, so they live exactly as long as the loop and are destroyed in reverse
 * order.
 */
#include "shell/gtk/web_view_host.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "shell/app_addresses.hpp"
#include "shell/gtk/application_control.hpp"
#include "shell/gtk/automation.hpp"
#include "shell/gtk/desktop_colour_scheme.hpp"
#include "shell/gtk/downloads.hpp"
#include "shell/gtk/drawing_mode.hpp"
#include "shell/gtk/exit_signals.hpp"
#include "shell/gtk/file_drops.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/page_file_chooser.hpp"
#include "shell/gtk/page_guard.hpp"
#include "shell/gtk/scheme_handler.hpp"
#include "shell/gtk/script_bridge.hpp"
#include "shell/gtk/zoom_control.hpp"

namespace orvalen::gtk {
namespace {

// With base "/home/u/.local/share" and identifier "a.b" this gives
// "/home/u/.local/share/a.b/webkit", so each identifier has its own WebKit data.
std::string appDataFolder(const std::string& identifier, const char* base) {
  return (std::filesystem::path(base) / identifier / "webkit").string();
}

// Data and cache get separate base folders, from the user's data and cache directories. The
// context keeps its own reference to the data manager, so the local one may go at the end.
GObjectPtr<WebKitWebContext> createWebContext(const AppContext& app) {
  const std::string& id = app.config.identity.identifier;
  GObjectPtr<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
      "base-data-directory", appDataFolder(id, g_get_user_data_dir()).c_str(),
      "base-cache-directory", appDataFolder(id, g_get_user_cache_dir()).c_str(), nullptr));
  return GObjectPtr<WebKitWebContext>(webkit_web_context_new_with_website_data_manager(data.get()));
}

void addPageScript(WebKitUserContentManager* manager, const std::string& source) {
  // Injected at document start, before the page's own scripts run, and into the top frame alone,
  // so embedded frames do not get it.
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  // The manager holds its own reference after the add; this drops the one from creation.
  webkit_user_script_unref(script);
}

GObjectPtr<WebKitUserContentManager> createContentManager(const AppContext& app) {
  GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new());
  for (const std::string& source : app.pageScripts) addPageScript(manager.get(), source);
  return manager;
}

GdkRGBA parseColour(const std::string& text) {
  // Opaque black stands when the text cannot be parsed, as the parse then leaves the colour
  // untouched. Alpha is forced to 1 afterwards, so "rgba(255,0,0,0.5)" becomes solid red.
  GdkRGBA colour{0, 0, 0, 1};
  gdk_rgba_parse(&colour, text.c_str());
  colour.alpha = 1;
  return colour;
}

void applyWindowConfig(GtkWindow* window, const AppContext& app) {
  const MainWindowConfig& config = app.config.mainWindow;
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, config.width, config.height);
  if (config.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  // Only the minimum size is flagged as set, so the zeroed remaining fields of the structure are
  // ignored.
  GdkGeometry limits{};
  limits.min_width = config.minWidth;
  limits.min_height = config.minHeight;
  gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(window, config.resizable);
  gtk_window_set_decorated(window, config.decorations);
  gtk_window_set_deletable(window, config.closable);
  gtk_window_set_keep_above(window, config.alwaysOnTop);
  gtk_window_set_skip_taskbar_hint(window, config.skipTaskbar);
  gtk_window_set_accept_focus(window, config.focus);
  if (config.maximized) gtk_window_maximize(window);
  if (config.fullscreen) gtk_window_fullscreen(window);

  const WindowIcon& icon = app.defaultWindowIcon;
  // The pixbuf refers to the icon's bytes without copying them, so the application context must
  // outlive it. Rows are tightly packed RGBA: a width of 32 gives a stride of 128 bytes.
  GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE,
                                                        8, icon.width, icon.height, icon.width * 4,
                                                        nullptr, nullptr));
  gtk_window_set_icon(window, pixbuf.get());

  // Painted before the page is, so the window never flashes white.
  GObjectPtr<GtkCssProvider> css(gtk_css_provider_new());
  const std::string rule = "window { background-color: " + config.backgroundColor + "; }";
  gtk_css_provider_load_from_data(css.get(), rule.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)),
                                 GTK_STYLE_PROVIDER(css.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

GObjectPtr<WebKitSettings> createViewSettings(const ShellOptions& options) {
  GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  // The web process writes them to standard error, where a test reads them.
  webkit_settings_set_enable_write_console_messages_to_stdout(settings.get(),
                                                              options.pageConsoleShown);
  // An unset variable is passed on as empty text. The choice also depends on whether a usable
  // render node was found.
  const char* requested = std::getenv("ORVALEN_DRAWING");
  const DrawingMode mode =
      chooseDrawingMode(hasUsableRenderNode("/dev/dri"), requested != nullptr ? requested : "");
  // The other modes leave WebKit's default acceleration policy as it is.
  if (mode == DrawingMode::cpu) {
    webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  return settings;
}

void reportLoadFinished(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  std::printf("load-finished\n");
  // Standard output is block-buffered when it goes to a pipe; without the flush a reader would not
  // see the line in time.
  std::fflush(stdout);
}

void closeApplication(GtkWidget*, gpointer control) {
  static_cast<GtkApplicationControl*>(control)->windowClosed();
}

}  // namespace

Result<int> runWebViewWindow(ShellBuilder& builder, const AppContext& app,
                             const ShellOptions& options, GtkApplicationControl& control) {
  // The checking form of the initialiser reports a missing display by returning false, where
  // gtk_init would end the process. The failure text names the display that was tried.
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = std::getenv("DISPLAY");
    return Result<int>::failure(ErrorKind::Unavailable,
                                std::string("cannot open display: ") +
                                    (display != nullptr ? display : "(DISPLAY is not set)"));
  }

  ORVALEN_TRY(builder.services().setUp(app.config.serviceConfig));

  const ApplicationOrigins origins = applicationOrigins(app);
  GObjectPtr<WebKitWebContext> context = createWebContext(app);
  // With a development server the page does not come from the embedded assets, so the scheme is
  // left unregistered. Otherwise it has to be known to the context before the load below.
  if (!app.config.content.developmentServer) registerApplicationScheme(context.get(), app);
  refuseForeignDownloads(context.get(), origins);
  saveDownloadsToDownloadFolder(context.get());

  GObjectPtr<WebKitUserContentManager> content = createContentManager(app);
  GObjectPtr<WebKitSettings> settings = createViewSettings(options);
  // Held here as well as by the window, so that everything below that still refers to
  // the view when the window has gone (signal handlers, the bridge) finds it alive.
  GObjectPtr<WebKitWebView> viewHeld(WEBKIT_WEB_VIEW(g_object_ref_sink(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "user-content-manager",
                   content.get(), "settings", settings.get(), "is-controlled-by-automation",
                   options.automation ? TRUE : FALSE, nullptr))));
  WebKitWebView* view = viewHeld.get();
  GtkWidget* viewWidget = GTK_WIDGET(view);
  const GdkRGBA background = parseColour(app.config.mainWindow.backgroundColor);
  webkit_web_view_set_background_color(view, &background);
  if (options.automation) allowAutomation(context.get(), view, app.config.identity);

  // The router and the guard are declared before the bridge, which keeps references to them;
  // reverse destruction then takes the bridge down first. Keep this order when adding helpers.
  const CommandRouter router(app.permissions, builder.commands());
  const PageGuard guard(view, origins, !options.foreignPagesAllowed);
  ScriptBridge bridge(view, content.get(), router, app.config.mainWindow.label, guard);
  FileDropBridge fileDrops(view, guard);
  const ZoomControl zoom(view, builder.zoomKeeping());

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  applyWindowConfig(GTK_WINDOW(window), app);
  // Created after the window because it takes the window as well as the view, the guard and the
  // file drops.
  const PageFileChooser fileChooser(view, GTK_WINDOW(window), guard, fileDrops,
                                    builder.states().get<PageFiles>());
  gtk_container_add(GTK_CONTAINER(window), viewWidget);
  // Destroying the window reports to the control, which must therefore outlive the loop.
  g_signal_connect(window, "destroy", G_CALLBACK(closeApplication), &control);
  const ExitOnSignals exitOnSignals(control);
  const DesktopColourScheme colourScheme(GTK_WINDOW(window), app.config.mainWindow.darkTheme);

  // Start-up measurements (make bench) read this line.
  if (std::getenv("ORVALEN_REPORT_LOAD_FINISHED") != nullptr) {
    g_signal_connect(view, "load-changed", G_CALLBACK(reportLoadFinished), nullptr);
  }

  // As late as it can be: the credential store has had the longest to answer.
  if (app.firstViewHint) addPageScript(content.get(), app.firstViewHint());
  webkit_web_view_load_uri(view, startAddress(app).c_str());
  // A window configured as not visible stays hidden, while the page still loads and the loop still
  // runs.
  if (app.config.mainWindow.visible) gtk_widget_show_all(window);
  // Blocks until the loop is quit; the exit code is read after that, when it is settled.
  gtk_main();
  return control.exitCode();
}

}  // namespace orvalen::gtk
