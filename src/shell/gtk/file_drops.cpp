#include "shell/gtk/file_drops.hpp"

#include <gtk/gtk.h>

#include "shell/gtk/gobject_ptr.hpp"

namespace orvalen::gtk {
namespace {

constexpr gint64 kDropValidMicroseconds = 5 * G_USEC_PER_SEC;
// Long enough for the view to hand the drop event to the page first.
constexpr guint kTellPageDelayMilliseconds = 50;

}  // namespace

FileDropBridge::FileDropBridge(WebKitWebView* view, const PageGuard& guard)
    : view_(view), guard_(guard) {
  handlerIds_ = {
      g_signal_connect(view, "drag-data-received", G_CALLBACK(onDataReceived), this),
      g_signal_connect(view, "drag-drop", G_CALLBACK(onDrop), this),
  };
}

FileDropBridge::~FileDropBridge() {
  if (tellPageSource_ != 0) g_source_remove(tellPageSource_);
  for (gulong id : handlerIds_) g_signal_handler_disconnect(view_, id);
}

bool FileDropBridge::acceptsDrag(GdkDragContext* drag) const {
  // A drag from another program has no source widget in this one.
  return gtk_drag_get_source_widget(drag) == nullptr && guard_.showsApplicationPage();
}

// The view asks for the data while the drag moves over it (to tell the page the
// types) and again at the drop; keep the local files of it.
void FileDropBridge::onDataReceived(GtkWidget*, GdkDragContext* drag, gint, gint,
                                    GtkSelectionData* data, guint, guint, gpointer self) {
  auto& bridge = *static_cast<FileDropBridge*>(self);
  if (gtk_selection_data_get_target(data) != gdk_atom_intern_static_string("text/uri-list") ||
      !bridge.acceptsDrag(drag)) {
    return;
  }
  bridge.offered_.clear();
  bridge.offeredBy_ = drag;
  gchar** uris = gtk_selection_data_get_uris(data);
  if (uris != nullptr) {
    for (gchar** uri = uris; *uri != nullptr; ++uri) {
      GCharPtr path(g_filename_from_uri(*uri, nullptr, nullptr));
      if (path && g_file_test(path.get(), G_FILE_TEST_IS_REGULAR)) {
        bridge.offered_.emplace_back(path.get());
      }
    }
    g_strfreev(uris);
  }
  if (bridge.droppedBy_ == drag) bridge.finishDrop();
}

gboolean FileDropBridge::onDrop(GtkWidget*, GdkDragContext* drag, gint x, gint y, guint,
                                gpointer self) {
  auto& bridge = *static_cast<FileDropBridge*>(self);
  if (!bridge.acceptsDrag(drag)) return FALSE;
  bridge.droppedBy_ = drag;
  bridge.dropX_ = x;
  bridge.dropY_ = y;
  if (bridge.offeredBy_ == drag) bridge.finishDrop();
  return FALSE;  // the view handles the drop itself, so the page sees its drop event
}

void FileDropBridge::finishDrop() {
  droppedBy_ = nullptr;
  if (offered_.empty()) return;
  dropped_ = offered_;
  droppedAt_ = g_get_monotonic_time();
  if (tellPageSource_ == 0) {
    tellPageSource_ = g_timeout_add(kTellPageDelayMilliseconds, tellPage, this);
  }
}

// Run from the host, the script counts as the user's own action, so the page may
// open its file chooser in answer.
gboolean FileDropBridge::tellPage(gpointer self) {
  auto& bridge = *static_cast<FileDropBridge*>(self);
  bridge.tellPageSource_ = 0;
  if (!bridge.guard_.showsApplicationPage()) {
    bridge.dropped_.clear();  // the page went away meanwhile
    return G_SOURCE_REMOVE;
  }
  GCharPtr script(
      g_strdup_printf("window.dispatchEvent(new CustomEvent('orvalen:files-dropped', "
                      "{ detail: { x: %d, y: %d, count: %u } }));",
                      bridge.dropX_, bridge.dropY_, static_cast<unsigned>(bridge.dropped_.size())));
  webkit_web_view_evaluate_javascript(bridge.view_, script.get(), -1, nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
  return G_SOURCE_REMOVE;
}

std::vector<std::string> FileDropBridge::takeDropped() {
  std::vector<std::string> files;
  files.swap(dropped_);
  if (g_get_monotonic_time() - droppedAt_ > kDropValidMicroseconds ||
      !guard_.showsApplicationPage()) {
    files.clear();
  }
  return files;
}

}  // namespace orvalen::gtk
