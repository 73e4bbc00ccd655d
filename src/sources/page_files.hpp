#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "core/result.hpp"
#include "sources/source_file.hpp"

namespace orvalen {

// Where the window and the registry of ingested files meet. The window tells which
// files reached the page (a drop from another program, a chooser the user answered,
// files the host handed over); the registry asks the window for a folder and to hand
// files to the page. The window's side is attached while the window runs.
class PageFiles {
 public:
  // How a file reached the page.
  enum class Route { Drop, Chooser, HandedOver };

  class Window {
   public:
    virtual ~Window() = default;
    using FolderChosen = std::function<void(std::optional<std::filesystem::path>)>;
    // Shows the folder chooser; `chosen` gets the folder the user chose, or nothing when
    // the user cancelled or no chooser could be shown. Callable from any thread.
    virtual void chooseFolder(FolderChosen chosen) = 0;
    // Hands `files` to the page's next file chooser and tells the page to open it.
    // Callable from any thread.
    virtual void handOver(std::vector<std::filesystem::path> files) = 0;
  };

  using Reached = std::function<void(std::vector<std::filesystem::path> files, Route route)>;

  // The window, while it runs; null when it ends.
  void attach(Window* window);
  // The registry, which learns of every file that reaches the page.
  void onReached(Reached reached);

  // The window's side: these files reached the page.
  void reached(std::vector<std::filesystem::path> files, Route route);

  // The registry's side. Without a window the folder chooser answers nothing at once,
  // and a hand-over fails.
  void chooseFolder(Window::FolderChosen chosen);
  Status handOver(std::vector<std::filesystem::path> files);

 private:
  std::mutex mutex_;
  Window* window_ = nullptr;
  Reached reached_;
};

}  // namespace orvalen
