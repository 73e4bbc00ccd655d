#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace sorterra {

// The executable that a shell would run for `name`, looked up in $PATH.
std::optional<std::filesystem::path> findOnPath(std::string_view name);

}  // namespace sorterra
