/*
 * Exercises reading and replacing private files on a real temporary folder. One test follows a
 * file from absent through several replacements; the other puts a folder where the file belongs
 * and a file where the folder belongs, and expects both calls to refuse and leave things
 * untouched. Results are checked by reading the disk directly, not only through the functions
 * under test.
 */
#include "platform/private_file.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>

#include "testing/temp_folder.hpp"

namespace orvalen {
namespace {

namespace fs = std::filesystem;

// Binary mode, so that line ends are compared as they were written.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> entries(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename());
  return found;
}

TEST(WindowsPrivateFile, CreatesReplacesAndReadsWithoutLeavingTemporaryFiles) {
  const orvalen::testing::TempFolder folder;
  const fs::path target = folder.path() / "neu" / "studio.json";
  EXPECT_EQ(readPrivateFile(target, 1024).kind(), ErrorKind::NotFound) << "a missing folder";
  // The second text is shorter than the first, so leftover bytes of the old contents would show;
  // the third has a character outside ASCII.
  for (const std::string contents : {"{\n  \"a\": 1\n}", "{}", "{\n  \"email\": \"jörg@x\"\n}"}) {
    const Status replaced = replacePrivateFile(target, contents);
    ASSERT_TRUE(replaced.ok()) << replaced.error();
    EXPECT_EQ(readFile(target), contents);
    EXPECT_EQ(readPrivateFile(target, 1024).value(), contents);
    // The exact list also catches a temporary file left beside the target.
    EXPECT_EQ(entries(target.parent_path()), std::vector<fs::path>{"studio.json"});
  }
  // The last contents are longer than one byte, so this limit must refuse them.
  const auto tooLarge = readPrivateFile(target, 1);
  ASSERT_FALSE(tooLarge.ok());
  EXPECT_EQ(tooLarge.kind(), ErrorKind::TooLarge);
}

// (Links and junctions are refused too, by their reparse-point attribute; Wine 8 makes
// neither, its CreateSymbolicLinkW answers success and leaves nothing.)
TEST(WindowsPrivateFile, RefusesWhatIsNoFileOrFolderAndLeavesItAsItWas) {
  const orvalen::testing::TempFolder folder;
  const fs::path folderInPlace = folder.path() / "ordner" / "studio.json";
  fs::create_directories(folderInPlace / "inhalt");
  const fs::path fileInPlace = folder.path() / "datei";
  std::ofstream(fileInPlace, std::ios::binary) << "bleibt";
  const std::pair<fs::path, const char*> cases[] = {
      {folderInPlace, "das ist keine gewöhnliche Datei"},
      {fileInPlace / "studio.json", "das ist eine Datei, kein Ordner"},
  };
  for (const auto& [file, notice] : cases) {
    SCOPED_TRACE(file.string());
    const auto read = readPrivateFile(file, 1024);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.kind(), ErrorKind::Refused);
    EXPECT_NE(read.error().find(notice), std::string::npos) << read.error();
    const Status replaced = replacePrivateFile(file, "neu");
    ASSERT_FALSE(replaced.ok());
    EXPECT_NE(replaced.error().find(notice), std::string::npos) << replaced.error();
  }
  // The nested folder, the file's bytes and the single entry show that neither refusal removed or
  // replaced anything.
  EXPECT_TRUE(fs::is_directory(folderInPlace / "inhalt"));
  EXPECT_EQ(readFile(fileInPlace), "bleibt");
  EXPECT_EQ(entries(folderInPlace.parent_path()), std::vector<fs::path>{"studio.json"});
}

}  // namespace
}  // namespace orvalen
