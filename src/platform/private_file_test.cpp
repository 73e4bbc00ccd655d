/*
 * Checks readPrivateFile against real files in a temporary folder. One table drives it: each row
 * writes a file of a given size, or none, reads it back under a limit and expects either the exact
 * contents or one kind of failure. A folder in the file's place is tried afterwards, outside the
 * table.
 */
#include "platform/private_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/temp_folder.hpp"

namespace orvalen {
namespace {

TEST(PrivateFile, ReadsTheWholeFileUpToItsLimitAndTellsWhatElseItFound) {
  const testing::TempFolder folder;
  struct Case {
    const char* name;
    std::size_t bytes;  // of the file written
    std::size_t limit;
    bool exists = true;
    ErrorKind failure = ErrorKind::Unclassified;  // Unclassified: read
  };
  // 4096 and 4097 bytes under the limit 4096 pin the boundary: the limit itself is still allowed.
  const Case cases[] = {
      {"an empty file", 0, 10},
      {"a small file below a large limit", 3000, 64u * 1024 * 1024},
      {"exactly at the limit", 4096, 4096},
      {"one byte beyond", 4097, 4096, true, ErrorKind::TooLarge},
      {"far beyond", 1 << 20, 1000, true, ErrorKind::TooLarge},
      {"missing", 0, 10, false, ErrorKind::NotFound},
  };
  for (const Case& c : cases) {
    const std::filesystem::path file = folder.path() / c.name;
    std::string written;
    // The letters repeat every 26 bytes, so a block of 4096 read twice or left out would shift the
    // pattern and fail the comparison.
    for (std::size_t i = 0; i < c.bytes; ++i) written += static_cast<char>('a' + i % 26);
    if (c.exists) std::ofstream(file, std::ios::binary) << written;
    const Result<std::string> read = readPrivateFile(file, c.limit);
    if (c.failure == ErrorKind::Unclassified) {
      ASSERT_TRUE(read.ok()) << c.name << ": " << read.error();
      EXPECT_EQ(read.value(), written) << c.name;
    } else {
      ASSERT_FALSE(read.ok()) << c.name;
      EXPECT_EQ(read.kind(), c.failure) << c.name;
    }
  }
  std::filesystem::create_directory(folder.path() / "ein Ordner");
  const Result<std::string> folderRead = readPrivateFile(folder.path() / "ein Ordner", 10);
  ASSERT_FALSE(folderRead.ok());
  EXPECT_EQ(folderRead.kind(), ErrorKind::Io);
}

}  // namespace
}  // namespace orvalen
