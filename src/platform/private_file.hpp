#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "core/result.hpp"

namespace orvalen {

// Files the application keeps for the user alone in its own folders (the review drafts,
// the conversations). They are written with replaceFile (replace_file.hpp).

// The whole file, read only up to `maxBytes`: NotFound when it is missing, TooLarge
// when it holds more, Io when it cannot be read (a folder in its place, say).
Result<std::string> readPrivateFile(const std::filesystem::path& file, std::size_t maxBytes);

// The folder, created readable by the user alone when missing; one that exists keeps
// its modes.
Status createPrivateFolder(const std::filesystem::path& folder);

}  // namespace orvalen
