/*
 * Exercises reading and replacing on real files in temporary folders. One test follows a file from
 * missing folder to replacement and size limit, one runs both functions against a table of layouts
 * they must refuse, and one checks which names count as temporary files. The helpers list a folder
 * and guard against a read that blocks.
 */
#include "platform/private_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "testing/temp_folder.hpp"
#include "testing/unsafe_private_files.hpp"

namespace orvalen {
namespace {

namespace fs = std::filesystem;
using testing::UnsafeLayout;

// Sorted because directory order is unspecified. A folder that can't be opened gives an empty list
// instead of an exception.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Reads on a thread of its own, so that a read that waits on a pipe fails the test
// instead of hanging it; a writer that opens the pipe then lets it end.
Result<std::string> readWithoutHanging(const fs::path& file) {
  auto reading = std::async(std::launch::async, [file] { return readPrivateFile(file, 1024); });
  if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "the read of " << file << " waits";
    // O_NONBLOCK makes this open fail at once if no reader is there. Opening and closing the
    // writing end gives a waiting reader its end of file, so get() below can return.
    const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
  }
  return reading.get();
}

TEST(PrivateFile, WritesAndReadsAFileForTheUserAlone) {
  const testing::TempFolder root;
  const fs::path file = root.path() / "neu" / "com.orvalen.studio" / "datei.json";
  EXPECT_EQ(readPrivateFile(file, 1024).kind(), ErrorKind::NotFound) << "a missing folder";

  ASSERT_TRUE(replacePrivateFile(file, "{\"a\": 1}").ok());
  // Both folders were missing, so this shows that each level is created with 0700, not just the
  // last.
  EXPECT_EQ(testing::modeOf(root.path() / "neu") & 07777, 0700U);
  EXPECT_EQ(testing::modeOf(file.parent_path()) & 07777, 0700U);
  EXPECT_EQ(testing::modeOf(file) & 07777, 0600U);
  EXPECT_EQ(readPrivateFile(file, 1024).value(), "{\"a\": 1}");

  ASSERT_TRUE(replacePrivateFile(file, "{}").ok());
  // The limit equals the length of "{}", so it must still pass; the limit of 1 below must not.
  EXPECT_EQ(readPrivateFile(file, 2).value(), "{}");
  // A single name left proves that the temporary files of both writes are gone.
  EXPECT_EQ(namesIn(file.parent_path()), std::vector<std::string>{"datei.json"});

  const auto tooLarge = readPrivateFile(file, 1);
  ASSERT_FALSE(tooLarge.ok());
  EXPECT_EQ(tooLarge.kind(), ErrorKind::TooLarge);
  EXPECT_EQ(readPrivateFile(file.parent_path() / "fehlt.json", 1024).kind(), ErrorKind::NotFound);
}

TEST(PrivateFile, RefusesFilesAndFoldersThatOthersCouldSwap) {
  for (const testing::UnsafePrivateFile& unsafe : testing::unsafePrivateFiles()) {
    SCOPED_TRACE(unsafe.name);
    const testing::TempFolder root;
    const UnsafeLayout at{root.path(), root.path() / "daten" / "com.orvalen.studio" / "datei.json"};
    if (!unsafe.prepare(at)) {
      // Some layouts need rights that the user running the test may lack; only then is a case
      // skipped, otherwise a failed setup fails the test.
      if (testing::mayNotLayOut()) continue;
      FAIL() << "cannot lay out the case as this user";
    }
    const auto read = readWithoutHanging(at.file);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.kind(), ErrorKind::Refused);
    EXPECT_NE(read.error().find(unsafe.notice), std::string::npos) << read.error();
    EXPECT_TRUE(read.error().starts_with("Orvalen Studio benutzt ")) << read.error();

    const Status replaced = replacePrivateFile(at.file, "überschrieben");
    ASSERT_FALSE(replaced.ok());
    EXPECT_EQ(replaced.kind(), ErrorKind::Refused);
    // The same notice is expected from reading and replacing, as both run the same checks.
    EXPECT_NE(replaced.error().find(unsafe.notice), std::string::npos) << replaced.error();
    EXPECT_TRUE(unsafe.untouched(at));
    // The refusal has to come before a temporary file is created, or at least leave none behind.
    for (const std::string& name : namesIn(at.folder())) {
      EXPECT_FALSE(name.ends_with(".tmp")) << name;
    }
  }
}

TEST(PrivateFile, KnowsItsTemporaryNames) {
  // The part between the base name and ".tmp" must be present and made of letters and digits, the
  // base name must match exactly, and nothing may follow ".tmp".
  const std::pair<const char8_t*, bool> names[] = {
      {u8"studio.json.Ab12Cd.tmp", true},    // as the Linux build names them
      {u8"studio.json.0123abcd.tmp", true},  // as the Windows build does
      {u8"studio.json.tmp", false},         {u8"studio.json..tmp", false},
      {u8"studio.json.a-b.tmp", false},     {u8"studio.jsonX.Ab12Cd.tmp", false},
      {u8"andere.json.Ab12Cd.tmp", false},  {u8"studio.json.Ab12Cd.tmp.x", false},
  };
  for (const auto& [name, temporary] : names) {
    EXPECT_EQ(isPrivateTemporaryOf(name, u8"studio.json"), temporary)
        << reinterpret_cast<const char*>(name);
  }
}

}  // namespace
}  // namespace orvalen
