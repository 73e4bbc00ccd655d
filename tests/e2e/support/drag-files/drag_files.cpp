// Drags files onto a point of the screen the way a user drags them out of a file
// manager: a small source window offers them as "text/uri-list", and XTest moves the
// pointer from it to the point with the first button held, then lets go.
//   orvalen-drag-files X Y FILE...
// Exits 0 when the drop was accepted, 1 when it was refused or never ended.
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct GFreeDeleter {
  void operator()(gchar* text) const { g_free(text); }
};

struct Drag {
  int targetX = 0;
  int targetY = 0;
  std::vector<std::string> uris;
  int step = 0;
  bool ended = false;
  bool failed = false;
};

constexpr int kSourceSize = 120;
constexpr int kSteps = 40;

Display* xDisplay() {
  return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

void movePointer(int x, int y) {
  XTestFakeMotionEvent(xDisplay(), -1, x, y, CurrentTime);
  XFlush(xDisplay());
}

void setButton(bool down) {
  XTestFakeButtonEvent(xDisplay(), 1, down ? True : False, CurrentTime);
  XFlush(xDisplay());
}

// One pointer step every few milliseconds: the press, a walk to the target, a rest
// there so the target can answer the position messages, and the release.
gboolean nextStep(gpointer data) {
  auto& drag = *static_cast<Drag*>(data);
  const int start = kSourceSize / 2;
  const int walk = drag.step - 2;
  if (drag.step == 0) {
    movePointer(start, start);
  } else if (drag.step == 1) {
    setButton(true);
  } else if (walk <= kSteps) {
    movePointer(start + (drag.targetX - start) * walk / kSteps,
                start + (drag.targetY - start) * walk / kSteps);
  } else if (walk <= kSteps + 10) {
    // Small moves at the target keep the position messages coming.
    movePointer(drag.targetX + (walk % 2), drag.targetY);
  } else {
    setButton(false);
    return G_SOURCE_REMOVE;
  }
  ++drag.step;
  return G_SOURCE_CONTINUE;
}

gboolean startDrag(gpointer data) {
  g_timeout_add(20, nextStep, data);
  return G_SOURCE_REMOVE;
}

gboolean giveUp(gpointer) {
  std::fputs("orvalen-drag-files: the drag did not end\n", stderr);
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  gdk_set_allowed_backends("x11");
  gtk_init(&argc, &argv);
  if (argc < 4) {
    std::fputs("usage: orvalen-drag-files X Y FILE-OR-ADDRESS...\n", stderr);
    return 2;
  }
  Drag drag;
  drag.targetX = std::atoi(argv[1]);
  drag.targetY = std::atoi(argv[2]);
  for (int i = 3; i < argc; ++i) {
    // An address goes as it is, like a link dragged out of a browser.
    if (std::strstr(argv[i], "://") != nullptr) {
      drag.uris.emplace_back(argv[i]);
      continue;
    }
    std::unique_ptr<gchar, GFreeDeleter> uri(g_filename_to_uri(argv[i], nullptr, nullptr));
    if (!uri) {
      std::fprintf(stderr, "orvalen-drag-files: not an absolute path: %s\n", argv[i]);
      return 2;
    }
    drag.uris.emplace_back(uri.get());
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), kSourceSize, kSourceSize);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  GtkWidget* source = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(source), gtk_label_new("Dateien"));
  gtk_container_add(GTK_CONTAINER(window), source);

  GtkTargetEntry uriList{const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(source, GDK_BUTTON1_MASK, &uriList, 1, GDK_ACTION_COPY);
  g_signal_connect(source, "drag-data-get",
                   G_CALLBACK(+[](GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint,
                                  guint, gpointer data) {
                     auto& current = *static_cast<Drag*>(data);
                     std::vector<gchar*> list;
                     for (auto& uri : current.uris) list.push_back(uri.data());
                     list.push_back(nullptr);
                     gtk_selection_data_set_uris(selection, list.data());
                   }),
                   &drag);
  g_signal_connect(
      source, "drag-failed",
      G_CALLBACK(+[](GtkWidget*, GdkDragContext*, GtkDragResult result, gpointer data) {
        std::fprintf(stderr, "orvalen-drag-files: the drop was refused (%d)\n", int(result));
        static_cast<Drag*>(data)->failed = true;
        return FALSE;
      }),
      &drag);
  g_signal_connect(source, "drag-end", G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gpointer data) {
                     static_cast<Drag*>(data)->ended = true;
                     // Let a pending "drag-failed" arrive first.
                     g_timeout_add(
                         200,
                         +[](gpointer) -> gboolean {
                           gtk_main_quit();
                           return G_SOURCE_REMOVE;
                         },
                         nullptr);
                   }),
                   &drag);

  gtk_widget_show_all(window);
  g_timeout_add(500, startDrag, &drag);
  g_timeout_add_seconds(20, giveUp, nullptr);
  gtk_main();
  return drag.ended && !drag.failed ? 0 : 1;
}
