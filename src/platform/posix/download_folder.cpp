#include "platform/download_folder.hpp"

#include <glib.h>

#include <cstdlib>

namespace orvalen {

Result<std::filesystem::path> downloadFolder() {
  if (const char* configured = std::getenv("XDG_DOWNLOAD_DIR"); configured && *configured) {
    return std::filesystem::path(configured);
  }
  const char* home = g_get_home_dir();
  // GLib answers the home folder itself when user-dirs.dirs names no download folder.
  if (const char* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
      desktop != nullptr && std::filesystem::path(desktop) != std::filesystem::path(home)) {
    return std::filesystem::path(desktop);
  }
  return std::filesystem::path(home) / "Downloads";
}

}  // namespace orvalen
