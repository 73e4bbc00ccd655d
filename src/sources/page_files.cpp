#include "sources/page_files.hpp"

#include <utility>

namespace orvalen {

void PageFiles::attach(Window* window) {
  std::lock_guard lock(mutex_);
  window_ = window;
}

void PageFiles::onReached(Reached reached) {
  std::lock_guard lock(mutex_);
  reached_ = std::move(reached);
}

void PageFiles::reached(std::vector<std::filesystem::path> files, Route route) {
  Reached reached;
  {
    std::lock_guard lock(mutex_);
    reached = reached_;
  }
  if (reached && !files.empty()) reached(std::move(files), route);
}

// The window's calls only post work to its own thread, so they run under the lock:
// the window cannot be detached (and go away) meanwhile.
void PageFiles::chooseFolder(Window::FolderChosen chosen) {
  {
    std::lock_guard lock(mutex_);
    if (window_ != nullptr) return window_->chooseFolder(std::move(chosen));
  }
  chosen(std::nullopt);
}

Status PageFiles::handOver(std::vector<std::filesystem::path> files) {
  std::lock_guard lock(mutex_);
  if (window_ == nullptr) {
    return Status::failure(ErrorKind::Unavailable,
                           "Das Anwendungsfenster kann gerade keine Dateien annehmen.");
  }
  window_->handOver(std::move(files));
  return success();
}

}  // namespace orvalen
