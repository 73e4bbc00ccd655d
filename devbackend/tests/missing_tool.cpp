/*
 * Looks a program up on PATH and, when it is absent, records a non-fatal failure before returning
 * true.
 */
#include "tests/missing_tool.hpp"

#include <gtest/gtest.h>

#include <string>

#include "sys/find_on_path.hpp"

namespace sorterra::testing {

bool missingTool(std::string_view name) {
  if (findOnPath(name)) return false;
  ADD_FAILURE() << std::string(name) << " is not on PATH; scripts/bootstrap installs it";
  return true;
}

}  // namespace sorterra::testing
