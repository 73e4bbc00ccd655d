// The floor for the host's start-up figures: a GTK window with one web view that
// loads one small page from a custom scheme, and nothing else. Prints
// "load-finished" when the page has loaded, like the host does for measurements.
// ORVALEN_MINIMAL_PAGE names an HTML file to serve instead of the small page: the
// host's first view as a static page, which tells the cost of what the view shows
// from the cost of the host and the page's script.
// Draws as ORVALEN_DRAWING says, the way the host takes it: "cpu" turns WebKit's
// hardware acceleration off, anything else leaves WebKit's default (OpenGL).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr const char* kPage =
    "<!doctype html><html lang=\"de\"><head><meta charset=\"utf-8\"><title>Minimal</title></head>"
    "<body style=\"background:#0b1320;color:#eef2fb\"><h1>Minimal</h1></body></html>";

std::string pageToServe() {
  const char* file = std::getenv("ORVALEN_MINIMAL_PAGE");
  if (file == nullptr) return kPage;
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void servePage(WebKitURISchemeRequest* request, gpointer page) {
  const std::string& text = *static_cast<const std::string*>(page);
  GInputStream* stream =
      g_memory_input_stream_new_from_data(text.data(), static_cast<gssize>(text.size()), nullptr);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(text.size()), "text/html");
  g_object_unref(stream);
}

void reportLoadFinished(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  std::printf("load-finished\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  std::string page = pageToServe();
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "minimal", servePage, &page, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 820);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  const char* drawing = std::getenv("ORVALEN_DRAWING");
  if (drawing != nullptr && std::strcmp(drawing, "cpu") == 0) {
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
        WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(reportLoadFinished), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "minimal://localhost/");
  gtk_widget_show_all(window);
  gtk_main();
  g_object_unref(context);
  return 0;
}
