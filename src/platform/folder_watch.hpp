#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "core/result.hpp"

namespace orvalen {

// Tells when anything changes in a folder tree: an entry created, written, removed or
// renamed, or the folder itself gone. The system's notice carries no detail that the
// caller relies on: it looks again itself. Linux watches each folder on its own (GIO
// file monitors), so `folders` lists the root and the folders below it that count;
// Windows watches the root's whole tree (ReadDirectoryChangesW) and ignores the rest.
class FolderWatch {
 public:
  using Changed = std::function<void()>;

  // `changed` runs on a thread of the watch, never after the watch is destroyed. Fails
  // when the root cannot be watched (NotFound when it is not there).
  static Result<std::unique_ptr<FolderWatch>> start(
      const std::vector<std::filesystem::path>& folders, Changed changed);

  FolderWatch() = default;
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  // Stops watching. Not to be called from inside `changed`.
  virtual ~FolderWatch() = default;
};

}  // namespace orvalen
