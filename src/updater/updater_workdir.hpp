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

// The first `count` bytes of the file at `path` (fewer when it is shorter).
Result<std::string> readFileStart(const std::filesystem::path& path, std::size_t count);

// The whole file at `path`.
Result<std::string> readWholeFile(const std::filesystem::path& path);

// Gives the file at `from` the name `to` in the same folder.
Status renameFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace orvalen
