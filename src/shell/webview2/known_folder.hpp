#pragma once

#include <windows.h>

#include <shlobj.h>

#include <filesystem>

#include "shell/webview2/com_ptr.hpp"

namespace orvalen::webview2 {

// One of the user's folders (downloads, local application data), created if missing;
// empty when Windows cannot name it.
inline std::filesystem::path knownFolder(const KNOWNFOLDERID& id) {
  CoTaskText path;
  if (FAILED(SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, path.put()))) return {};
  return std::filesystem::path(path.get());
}

}  // namespace orvalen::webview2
