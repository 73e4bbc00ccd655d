/*
 * Checks the choice of drawing mode with a table, and the search for a render node with ordinary
 * files in temporary folders, so no graphics hardware is needed.
 */
#include "shell/gtk/drawing_mode.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "testing/temp_folder.hpp"

namespace orvalen::gtk {
namespace {

TEST(DrawingMode, GpuOnlyWithARenderNodeUnlessTheSettingDecides) {
  struct Case {
    bool renderNode;
    const char* requested;
    DrawingMode expected;
  };
  // "CPU" and " gpu" show that the setting is matched exactly: with a render node "CPU" still
  // gives gpu, and without one " gpu" gives cpu.
  const Case cases[] = {
      {true, "", DrawingMode::gpu},      {false, "", DrawingMode::cpu},
      {true, "cpu", DrawingMode::cpu},   {false, "gpu", DrawingMode::gpu},
      {true, "CPU", DrawingMode::gpu},   {false, "software", DrawingMode::cpu},
      {false, " gpu", DrawingMode::cpu},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chooseDrawingMode(c.renderNode, c.requested), c.expected)
        << "render node " << c.renderNode << ", setting \"" << c.requested << "\"";
  }
}

TEST(DrawingMode, FindsARenderNodeAmongTheDeviceFiles) {
  struct Case {
    const char* what;
    std::initializer_list<const char*> files;
    bool expected;
  };
  const Case cases[] = {
      {"no devices", {}, false},
      {"a display card only", {"card0"}, false},
      {"a render node", {"card0", "renderD128"}, true},
      {"a name that only contains the word", {"by-path-renderD128"}, false},
  };
  for (const Case& c : cases) {
    // A new folder per row keeps one row's files from affecting the next.
    const testing::TempFolder dir;
    // Opening the stream is enough to create the file, since the search looks at names and access
    // rights.
    for (const char* name : c.files) std::ofstream(dir.path() / name) << "";
    EXPECT_EQ(hasUsableRenderNode(dir.path()), c.expected) << c.what;
  }
  EXPECT_FALSE(hasUsableRenderNode("/nonexistent/dri")) << "a machine without /dev/dri";
}

}  // namespace
}  // namespace orvalen::gtk
