#pragma once

#include <utility>
#include <vector>

#include "core/background_worker.hpp"
#include "core/command.hpp"
#include "downloads/saved_downloads.hpp"

namespace orvalen {

// The page's exports saved by the host (saved_downloads.hpp), and the thread that
// decodes and writes them.
class DownloadSaver {
 public:
  DownloadSaver(SavedDownloads::FindFolder folder, SavedDownloads::OpenAddress open)
      : downloads_(std::move(folder), std::move(open)) {}
  SavedDownloads& downloads() { return downloads_; }
  BackgroundWorker& worker() { return worker_; }

 private:
  SavedDownloads downloads_;
  BackgroundWorker worker_;  // last: its thread ends before the downloads go
};

// Granted to the window "main": "downloads:begin" {name} -> {download};
// "downloads:append" {download, bytes}; "downloads:finish" {download} -> {path, name};
// "downloads:cancel" {download}; "downloads:open_folder": opens the folder of the last
// file saved. `saver` must outlive the commands.
std::vector<Command> downloadCommands(DownloadSaver& saver);

}  // namespace orvalen
