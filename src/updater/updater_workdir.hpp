#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace orvalen {

// Creates "<appName>-<version>-updater-<6 random characters>" in the system's
// temporary-files folder, readable by this user only. It is left in place afterwards.
Result<std::filesystem::path> createWorkingFolder(const std::string& appName,
                                                  const std::string& version);

// Writes `bytes` to a new file at `path`.
Status writeWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace orvalen
