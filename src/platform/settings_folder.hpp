#pragma once

#include <filesystem>
#include <string_view>

#include "core/result.hpp"

namespace orvalen {

// The folder that holds the user's settings files of the application named
// `applicationIdentifier`: on Linux below $XDG_CONFIG_HOME (else ~/.config), on Windows
// below the roaming application-data folder. The folder need not exist yet.
Result<std::filesystem::path> settingsFolder(std::string_view applicationIdentifier);

}  // namespace orvalen
