#pragma once

#include <windows.h>

#include <WebView2.h>

#include <filesystem>
#include <vector>

#include "shell/webview2/host.hpp"
#include "sources/page_files.hpp"

namespace orvalen::webview2 {

// The files between the page and the host in the Windows web view, which hands the page
// dropped and chosen files itself: the page names them to the host by posting them
// ({"filesReached": "drop" or "chooser"} with the files beside it, which the runtime
// turns into their paths), and the host hands files to the page as file handles beside
// a message ({"handedFiles": count}). Also the folder chooser of the watched folders.
class PageFileExchange final : public PageFiles::Window {
 public:
  PageFileExchange(Host& host, PageFiles& pageFiles);
  ~PageFileExchange() override;
  PageFileExchange(const PageFileExchange&) = delete;
  PageFileExchange& operator=(const PageFileExchange&) = delete;

  void chooseFolder(FolderChosen chosen) override;
  void handOver(std::vector<std::filesystem::path> files) override;

 private:
  Host& host_;
  PageFiles& pageFiles_;
};

// A message of the page that names files it received: their paths go to `pageFiles`.
// Answers false for every other message, which the bridge then reads as a call.
bool takeReachedFiles(PageFiles& pageFiles, const std::string& message,
                      ICoreWebView2WebMessageReceivedEventArgs* args);

}  // namespace orvalen::webview2
