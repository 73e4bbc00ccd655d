/*
 * Runs fileDigest on entries made in a temporary folder and compares either the digest or the
 * error kind. The readable cases use digests known beforehand; the others cover a missing path, a
 * folder, a stop flag already set and, outside Windows, a link and a FIFO.
 */
#include "platform/file_digest.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/temp_folder.hpp"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace orvalen {
namespace {

// The stream is a temporary, so the file is flushed and closed before the caller goes on to read
// it. Binary mode keeps Windows from altering line ends, which would change the digest.
void write(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

TEST(FileDigest, IsTheSha256OfTheBytesInHex) {
  testing::TempFolder folder;
  struct Case {
    std::string bytes;
    const char* digest;
  };
  // The first two from FIPS 180-2; the last spans several read pieces.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    write(folder.path() / "file", c.bytes);
    const Result<std::string> digest = fileDigest(folder.path() / "file");
    ASSERT_TRUE(digest) << digest.error();
    EXPECT_EQ(digest.value(), c.digest) << c.bytes.size() << " bytes";
  }
}

TEST(FileDigest, SaysWhatIsNotThereOrNoFile) {
  testing::TempFolder folder;
  EXPECT_EQ(fileDigest(folder.path() / "missing").kind(), ErrorKind::NotFound);
  // Only the failure counts here; its kind is left open.
  EXPECT_FALSE(fileDigest(folder.path()));
}

TEST(FileDigest, StopsWhenAskedTo) {
  testing::TempFolder folder;
  write(folder.path() / "file", "abc");
  // True before the call, so the outcome does not depend on timing.
  const std::atomic<bool> stop{true};
  EXPECT_EQ(fileDigest(folder.path() / "file", &stop).kind(), ErrorKind::Cancelled);
}

#ifndef _WIN32
TEST(FileDigest, NeitherFollowsALinkNorWaitsOnAFifo) {
  testing::TempFolder folder;
  write(folder.path() / "file", "abc");
  std::filesystem::create_symlink(folder.path() / "file", folder.path() / "link");
  EXPECT_EQ(fileDigest(folder.path() / "link").kind(), ErrorKind::InvalidData);
  // Nobody opens the FIFO for writing, so an open that waits would hang here.
  ASSERT_EQ(::mkfifo((folder.path() / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(fileDigest(folder.path() / "fifo").kind(), ErrorKind::InvalidData);
}
#endif

}  // namespace
}  // namespace orvalen
