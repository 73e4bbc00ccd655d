/*
 * Walks the entries of PATH from left to right and returns the first executable `name` it meets,
 * or nothing for a name that contains a slash.
 */
#include "sys/find_on_path.hpp"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace sorterra {

std::optional<std::filesystem::path> findOnPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr || name.empty() || name.find('/') != std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view rest(path);
  while (true) {
    const auto colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    // PATH "/a::/b" yields "/a", an empty entry that is skipped, and "/b".
    if (!dir.empty()) {
      std::filesystem::path candidate = std::filesystem::path(dir) / name;
      // Folders usually carry the execute bit too, so `access` alone would accept a folder called
      // `name`.
      if (::access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate)) {
        return candidate;
      }
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

}  // namespace sorterra
