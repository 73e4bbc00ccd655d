#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sorterra {

// The unit id from a request target "/curate/<one percent-encoded segment>[?query]".
// The raw target is used because the server decodes the path, and an id may hold an
// encoded "/". Nothing when the target has no such single segment or a broken escape.
std::optional<std::string> unitIdFromTarget(std::string_view target, std::string_view prefix);

}  // namespace sorterra
