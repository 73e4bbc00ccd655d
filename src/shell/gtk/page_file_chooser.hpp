#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shell/gtk/file_drops.hpp"
#include "shell/gtk/page_guard.hpp"
#include "sources/page_files.hpp"

namespace orvalen::gtk {

// Answers every file chooser of the page, so that the host knows each file that reaches
// it: with the files just dropped onto the window, else with the files the host hands
// over (a watched folder's, or files brought back after a restart), else with the
// desktop's file chooser dialog. Also the folder chooser of the watched folders.
//
// Files the host hands over reach the page like dropped ones: the host tells the page
// ("orvalen:files-handed", run as the user's own action), the page opens a chooser,
// and only the first chooser within a few seconds gets them.
class PageFileChooser final : public PageFiles::Window {
 public:
  PageFileChooser(WebKitWebView* view, GtkWindow* window, const PageGuard& guard,
                  FileDropBridge& drops, PageFiles& pageFiles);
  ~PageFileChooser() override;
  PageFileChooser(const PageFileChooser&) = delete;
  PageFileChooser& operator=(const PageFileChooser&) = delete;

  void chooseFolder(FolderChosen chosen) override;
  void handOver(std::vector<std::filesystem::path> files) override;

 private:
  static gboolean onFileChooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer self);
  void answer(WebKitFileChooserRequest* request, std::vector<std::string> files,
              PageFiles::Route route);
  void showDialog(WebKitFileChooserRequest* request);
  std::vector<std::string> takeHandedOver();

  WebKitWebView* view_;
  GtkWindow* window_;
  const PageGuard& guard_;
  FileDropBridge& drops_;
  PageFiles& pageFiles_;
  gulong handlerId_ = 0;
  std::vector<std::string> handedOver_;
  gint64 handedOverAt_ = 0;
  // Work posted to the window's thread runs only while this object lives.
  std::shared_ptr<PageFileChooser*> self_;
};

}  // namespace orvalen::gtk
