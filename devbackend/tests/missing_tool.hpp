#pragma once

#include <string_view>

namespace sorterra::testing {

// Whether the program `name` is missing from PATH, so that a test needing it cannot
// run. scripts/bootstrap installs every such program, so a missing one is also a
// failure of the test, wherever it runs: a skip alone would pass with nothing tested.
[[nodiscard]] bool missingTool(std::string_view name);

}  // namespace sorterra::testing
