#pragma once

#include <filesystem>
#include <string_view>

#include "core/result.hpp"

namespace orvalen {

// The folder that holds the user's data files of the application named
// `applicationIdentifier` (not settings: what the program keeps for the user): on Linux
// below $XDG_DATA_HOME (else ~/.local/share), on Windows below the local
// application-data folder, which does not roam. The folder need not exist yet.
Result<std::filesystem::path> dataFolder(std::string_view applicationIdentifier);

}  // namespace orvalen
