/*
 * Checks replaceFile on real folders: what the target holds afterwards and which entries its
 * folder has. Comparing the whole listing with one expected name shows that no temporary file
 * stayed behind, both after success and after a failed move.
 */
#include "platform/replace_file.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>

#include "testing/temp_folder.hpp"

namespace orvalen {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  // Binary mode, or line ends would be translated on reading and a difference could go unseen.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> entries(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename());
  return found;
}

TEST(WindowsReplaceFile, CreatesAndReplacesWithoutLeavingTemporaryFiles) {
  const orvalen::testing::TempFolder folder;
  const fs::path target = folder.path() / "studio.json";
  // The first round creates the file; the second puts a shorter text over a longer one, where a
  // leftover tail would show.
  for (const std::string contents : {"{\n  \"a\": 1\n}", "{}", "{\n  \"email\": \"jörg@x\"\n}"}) {
    const Status replaced = replaceFile(target, contents);
    ASSERT_TRUE(replaced.ok()) << replaced.error();
    EXPECT_EQ(readFile(target), contents);
    EXPECT_EQ(entries(folder.path()), std::vector<fs::path>{"studio.json"});
  }
}

TEST(WindowsReplaceFile, AFailureLeavesTheTargetAsItWas) {
  const orvalen::testing::TempFolder folder;
  {
    const Status replaced = replaceFile(folder.path() / "missing" / "studio.json", "{}");
    EXPECT_FALSE(replaced.ok());
    EXPECT_TRUE(entries(folder.path()).empty());
  }
  {
    // A folder in the target's place is not replaced by a file.
    const fs::path target = folder.path() / "studio.json";
    fs::create_directory(target);
    std::ofstream(target / "inside") << "bleibt";
    const Status replaced = replaceFile(target, "neu");
    // The temporary file is written in full here and only the last step fails, as the message
    // shows. The error number after it is left open.
    ASSERT_FALSE(replaced.ok());
    EXPECT_NE(replaced.error().find("Die Datei konnte nicht ersetzt werden (Fehler "),
              std::string::npos)
        << replaced.error();
    EXPECT_EQ(readFile(target / "inside"), "bleibt");
    EXPECT_EQ(entries(folder.path()), std::vector<fs::path>{"studio.json"});
  }
}

}  // namespace
}  // namespace orvalen
