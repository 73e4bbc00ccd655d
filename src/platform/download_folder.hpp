#pragma once

#include <filesystem>

#include "core/result.hpp"

namespace orvalen {

// The user's download folder, where exports are saved: on Linux XDG_DOWNLOAD_DIR, else
// the desktop's configured one (user-dirs.dirs), else ~/Downloads; on Windows the known
// folder Downloads. The folder need not exist yet.
Result<std::filesystem::path> downloadFolder();

}  // namespace orvalen
