/*
 * Answers the page's file requests from three sources, tried in order: a fresh drop, files handed
 * over by the host, then a native dialog. Whichever source wins, the files pass through one method
 * that gives them to the web view and reports them to PageFiles with their route. Dialogs and
 * posted work finish later, perhaps after this object is gone, so they hold a weak copy of self_
 * and check it before touching the object. Folder choice and hand-over are posted to the UI thread
 * first.
 */
#include "shell/gtk/page_file_chooser.hpp"

#include <utility>

#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/ui_thread.hpp"

namespace orvalen::gtk {
namespace {

// Long enough for the page to open its chooser, short enough that a later chooser of
// the user's own is not filled with files the page never asked for.
constexpr gint64 kHandOverValidMicroseconds = 5 * G_USEC_PER_SEC;

// GTK allocates both the list and each name, so the names are copied and then everything is freed.
// Nothing selected gives an empty vector.
std::vector<std::string> chosenFiles(GtkFileChooser* chooser) {
  std::vector<std::string> files;
  GSList* names = gtk_file_chooser_get_filenames(chooser);
  for (GSList* name = names; name != nullptr; name = name->next) {
    files.emplace_back(static_cast<const char*>(name->data));
  }
  g_slist_free_full(names, g_free);
  return files;
}

// The state of one open dialog, until its answer.
template <class Answer>
struct OpenDialog {
  // Holds the reference from gtk_file_chooser_native_new, which onResponse gives back.
  GtkFileChooserNative* native;
  Answer answer;

  static void onResponse(GtkNativeDialog*, gint response, gpointer data) {
    // Takes back the ownership released in showNativeDialog, so the state is freed on return.
    std::unique_ptr<OpenDialog> dialog(static_cast<OpenDialog*>(data));
    // Any response but accept becomes an empty list, which both callers treat as cancelled. The
    // names are read while the dialog still exists.
    dialog->answer(response == GTK_RESPONSE_ACCEPT ? chosenFiles(GTK_FILE_CHOOSER(dialog->native))
                                                   : std::vector<std::string>());
    g_object_unref(dialog->native);
  }
};

// Both choosers open in the home folder, where the user's files are, rather than among
// the recently used ones.
template <class Answer>
void showNativeDialog(GtkFileChooserNative* native, Answer answer) {
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  // Owned by the response, which comes once.
  auto dialog = std::make_unique<OpenDialog<Answer>>(OpenDialog<Answer>{native, std::move(answer)});
  g_signal_connect(native, "response", G_CALLBACK(OpenDialog<Answer>::onResponse),
                   dialog.release());
  // Returns at once; the answer runs later from the main loop, so it must own or reference what it
  // needs.
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

}  // namespace

PageFileChooser::PageFileChooser(WebKitWebView* view, GtkWindow* window, const PageGuard& guard,
                                 FileDropBridge& drops, PageFiles& pageFiles)
    : view_(view),
      window_(window),
      guard_(guard),
      drops_(drops),
      pageFiles_(pageFiles),
      self_(std::make_shared<PageFileChooser*>(this)) {
  handlerId_ = g_signal_connect(view, "run-file-chooser", G_CALLBACK(onFileChooser), this);
  // Comes after self_ is set, because chooseFolder and handOver take weak copies of it.
  pageFiles_.attach(this);
}

PageFileChooser::~PageFileChooser() {
  // Detached first, so that PageFiles no longer holds this object while it is taken apart.
  pageFiles_.attach(nullptr);
  g_signal_handler_disconnect(view_, handlerId_);
  *self_ = nullptr;
}

gboolean PageFileChooser::onFileChooser(WebKitWebView*, WebKitFileChooserRequest* request,
                                        gpointer self) {
  auto& chooser = *static_cast<PageFileChooser*>(self);
  // Checked before anything is taken, so a foreign page doesn't use up waiting files.
  if (!chooser.guard_.showsApplicationPage()) {
    webkit_file_chooser_request_cancel(request);
    return TRUE;
  }
  if (std::vector<std::string> dropped = chooser.drops_.takeDropped(); !dropped.empty()) {
    chooser.answer(request, std::move(dropped), PageFiles::Route::Drop);
    return TRUE;
  }
  // Reached only without a fresh drop; when a drop wins, handed-over files stay waiting until they
  // expire.
  if (std::vector<std::string> handed = chooser.takeHandedOver(); !handed.empty()) {
    chooser.answer(request, std::move(handed), PageFiles::Route::HandedOver);
    return TRUE;
  }
  chooser.showDialog(request);
  // TRUE tells the view that the request is handled, though the dialog's answer is still to come.
  return TRUE;
}

// Needs at least one file, which every caller checks beforehand.
void PageFileChooser::answer(WebKitFileChooserRequest* request, std::vector<std::string> files,
                             PageFiles::Route route) {
  // With three files and a single-file chooser, only the first is selected, and only that one is
  // reported below.
  if (!webkit_file_chooser_request_get_select_multiple(request)) files.resize(1);
  std::vector<const gchar*> list;
  // The pointers borrow from `files`, which must stay unchanged until the selection is made.
  for (const std::string& file : files) list.push_back(file.c_str());
  list.push_back(nullptr);
  webkit_file_chooser_request_select_files(request, list.data());
  pageFiles_.reached(std::vector<std::filesystem::path>(files.begin(), files.end()), route);
}

void PageFileChooser::showDialog(WebKitFileChooserRequest* request) {
  GtkFileChooserNative* native =
      gtk_file_chooser_native_new("Dateien zum Einspielen wählen", window_,
                                  GTK_FILE_CHOOSER_ACTION_OPEN, "Öffnen", "Abbrechen");
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(native),
                                       webkit_file_chooser_request_get_select_multiple(request));
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(native), g_get_home_dir());
  // Null when the page names no file types; the dialog then shows all files.
  if (GtkFileFilter* filter = webkit_file_chooser_request_get_mime_types_filter(request)) {
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(native), filter);
    gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(native), filter);
  }
  // The dialog outlasts the signal that delivered the request, so a reference keeps it until the
  // answer has run.
  g_object_ref(request);
  showNativeDialog(native, [weak = std::weak_ptr(self_), request](std::vector<std::string> files) {
    const auto alive = weak.lock();
    // The request is cancelled rather than left open when the user backs out or the chooser is
    // gone.
    if (files.empty() || !alive || *alive == nullptr) {
      webkit_file_chooser_request_cancel(request);
    } else {
      (*alive)->answer(request, std::move(files), PageFiles::Route::Chooser);
    }
    g_object_unref(request);
  });
}

void PageFileChooser::chooseFolder(FolderChosen chosen) {
  // The lambda is mutable because `chosen` is moved on into the dialog's answer.
  postToUiThread([weak = std::weak_ptr(self_), chosen = std::move(chosen)]() mutable {
    const auto alive = weak.lock();
    // The caller still gets its answer, an empty one, when the window is gone.
    if (!alive || *alive == nullptr) return chosen(std::nullopt);
    GtkFileChooserNative* native = gtk_file_chooser_native_new(
        "Ordner zum Beobachten wählen", (*alive)->window_, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
        "Beobachten", "Abbrechen");
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(native), g_get_home_dir());
    showNativeDialog(native, [chosen = std::move(chosen)](std::vector<std::string> folders) {
      if (folders.empty()) return chosen(std::nullopt);
      // Multiple selection is never switched on here, so the first folder is the only one.
      chosen(std::filesystem::path(folders.front()));
    });
  });
}

void PageFileChooser::handOver(std::vector<std::filesystem::path> files) {
  postToUiThread([weak = std::weak_ptr(self_), files = std::move(files)] {
    const auto alive = weak.lock();
    if (!alive || *alive == nullptr) return;
    PageFileChooser& chooser = **alive;
    // Files for a page that is not the application's are dropped without a report to the caller.
    if (!chooser.guard_.showsApplicationPage()) return;
    // Replaces files not yet taken: two waiting, then three handed over, leaves three. They are
    // stored before the script runs, so the chooser it opens finds them.
    chooser.handedOver_.assign(files.begin(), files.end());
    chooser.handedOverAt_ = g_get_monotonic_time();
    // Run from the host, the script counts as the user's own action, so the page may
    // open its file chooser in answer.
    GCharPtr script(g_strdup_printf(
        "window.dispatchEvent(new CustomEvent('orvalen:files-handed', { detail: { count: %u } }));",
        static_cast<unsigned>(files.size())));
    webkit_web_view_evaluate_javascript(chooser.view_, script.get(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
  });
}

std::vector<std::string> PageFileChooser::takeHandedOver() {
  std::vector<std::string> files;
  // The swap empties the store even when the files turn out stale, so they are given out at most
  // once.
  files.swap(handedOver_);
  // Files handed over at 10 s are still given at 14 s, but not at 16 s.
  if (g_get_monotonic_time() - handedOverAt_ > kHandOverValidMicroseconds) files.clear();
  return files;
}

}  // namespace orvalen::gtk
