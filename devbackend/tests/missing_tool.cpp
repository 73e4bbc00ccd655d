#include "tests/missing_tool.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "sys/find_on_path.hpp"

namespace sorterra::testing {

bool missingTool(std::string_view name) {
  if (findOnPath(name)) return false;
  const char* ci = std::getenv("CI");
  if (ci != nullptr && std::string(ci) == "true") {
    ADD_FAILURE() << std::string(name) << " is not on PATH, and under CI this test must not skip";
  }
  return true;
}

}  // namespace sorterra::testing
