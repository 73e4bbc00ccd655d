/*
 * Picks the data folder from the environment, taking a variable only if it starts with a slash, so
 * an unset, empty or relative one falls through to the next choice.
 */
#include "app/data_dir.hpp"

#include <cstdlib>

namespace sorterra {

std::filesystem::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::filesystem::path(xdg) / "sorterra-dev";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return std::filesystem::path(home) / ".local" / "share" / "sorterra-dev";
  }
  return std::filesystem::current_path() / ".sorterra-data";
}

}  // namespace sorterra
