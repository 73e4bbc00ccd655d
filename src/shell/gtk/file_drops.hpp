#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "shell/gtk/page_guard.hpp"

namespace orvalen::gtk {

// Hands files dropped onto the window to the page as real, disk-backed files.
//
// The web view delivers the drop event to the page but keeps `dataTransfer.files`
// empty for drops from other programs. So after such a drop the host tells the page
// where the files landed (the "orvalen:files-dropped" event, run as the user's own
// action), a drop zone there opens its file chooser, and the chooser is filled with
// the dropped files instead of showing a dialog (PageFileChooser). Only the first
// chooser within a few seconds after a real drop gets them, so a page cannot pick up
// files on its own. Only drops from other programs count (a drag that started inside
// the view is the page's own doing, whatever addresses it carries), and only while the
// application's own page is shown.
class FileDropBridge {
 public:
  FileDropBridge(WebKitWebView* view, const PageGuard& guard);
  ~FileDropBridge();
  FileDropBridge(const FileDropBridge&) = delete;
  FileDropBridge& operator=(const FileDropBridge&) = delete;

  // The files of the last drop, once, while it is fresh; empty otherwise.
  std::vector<std::string> takeDropped();

 private:
  static void onDataReceived(GtkWidget*, GdkDragContext* drag, gint, gint, GtkSelectionData* data,
                             guint, guint, gpointer self);
  static gboolean onDrop(GtkWidget*, GdkDragContext* drag, gint x, gint y, guint, gpointer self);
  static gboolean tellPage(gpointer self);
  void finishDrop();

  [[nodiscard]] bool acceptsDrag(GdkDragContext* drag) const;

  WebKitWebView* view_;
  const PageGuard& guard_;
  std::vector<gulong> handlerIds_;
  guint tellPageSource_ = 0;

  // The local files offered by the drag over the window, and that drag (compared,
  // never dereferenced: the data can arrive before or after the drop itself).
  std::vector<std::string> offered_;
  const GdkDragContext* offeredBy_ = nullptr;
  const GdkDragContext* droppedBy_ = nullptr;
  gint dropX_ = 0;
  gint dropY_ = 0;

  std::vector<std::string> dropped_;  // the files of the last drop, until taken
  gint64 droppedAt_ = 0;
};

}  // namespace orvalen::gtk
