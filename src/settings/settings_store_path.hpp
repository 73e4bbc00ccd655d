#pragma once

#include <filesystem>
#include <string>

#include "core/result.hpp"

namespace orvalen {

// The store file that the page names by `requested` (UTF-8), as a normalised path
// relative to the settings folder. The page must not choose files elsewhere: absolute
// paths, paths that climb out with "..", and paths that name no file are refused.
Result<std::filesystem::path> storePathInSettingsFolder(const std::string& requested);

}  // namespace orvalen
