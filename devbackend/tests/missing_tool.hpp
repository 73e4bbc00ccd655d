#pragma once

#include <string_view>

namespace sorterra::testing {

// Whether the program `name` is missing from PATH, so that a test needing it has to
// skip. Under CI (CI=true), where the bootstrap installs every such program, a missing
// one is also a failure of the test: there a skip would pass with nothing tested.
[[nodiscard]] bool missingTool(std::string_view name);

}  // namespace sorterra::testing
