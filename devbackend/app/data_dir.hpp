#pragma once

#include <filesystem>

namespace sorterra {

// $XDG_DATA_HOME/sorterra-dev, else ~/.local/share/sorterra-dev, else ./.sorterra-data.
std::filesystem::path defaultDataDir();

}  // namespace sorterra
