/*
 * Tests the extraction with archives built in memory by writeZip. ZipExtractTest runs each of its
 * tests once per reader of the platform and covers what extractZip and findInstaller promise
 * whichever reader is used. ZlibZipReaderTest passes the zlib reader explicitly and covers its own
 * refusals and its detection of damage. Both fixtures extract into a folder nested in a temporary
 * one, and the expected fragments of the German messages tell one kind of failure from another.
 */
#include "updater/zip_extract.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "testing/temp_folder.hpp"
#include "testing/zip_writer.hpp"
#include "updater/zip_reader.hpp"

namespace orvalen {
namespace {

namespace fs = std::filesystem;
using testing::writeZip;
using testing::ZipWriterEntry;

std::string readBack(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Everything below `folder`, as relative paths with "/".
std::vector<std::string> contents(const fs::path& folder) {
  // Directory iteration has no fixed order, so the list is sorted before it is compared; expected
  // lists must be sorted too.
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    found.push_back(entry.path().lexically_relative(folder).generic_string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

struct Reader {
  const char* name;
  ZipOpener open;
};

// Every reader this platform has goes through the same extraction and so the same
// guard; the Linux build checks both against each other.
const Reader kReaders[] = {
    {"zlib", openZlibZipReader},
#ifndef _WIN32
    {"libzip", openLibzipReader},
#endif
};

// The target lies one level below outer_, so that an entry escaping through ".." would land in
// outer_, where the test can see it, and not among unrelated files.
class ZipExtractTest : public ::testing::TestWithParam<Reader> {
 protected:
  ZipExtractTest() { fs::create_directory(target_); }
  Status extract(const std::string& archive) {
    return extractZip(archive, target_, GetParam().open);
  }

  // Must stay before target_: members are initialized in the order of their declaration, and
  // target_ is built from outer_.path().
  testing::TempFolder outer_;
  const fs::path target_ = outer_.path() / "target";
};

TEST_P(ZipExtractTest, ExtractsStoredAndDeflatedEntriesAndFindsTheInstaller) {
  // The "Ende" added behind these 204800 bytes shows that the last piece is written too, and in
  // the right place.
  const std::string large(200 * 1024, 'x');  // more than one inflate buffer
  const std::string archive = writeZip({{"LIESMICH.txt", "Hallo"},
                                        {"docs/", ""},
                                        {"docs/handbuch.txt", large + "Ende", true},
                                        {"Orvalen Studio Setup.exe", "MZ installer", true},
                                        {"leer.txt", "", true},
                                        {"Übersicht.txt", "Umlaute"}});
  const Status extracted = extract(archive);
  ASSERT_TRUE(extracted.ok()) << extracted.error();
  EXPECT_EQ(readBack(target_ / "LIESMICH.txt"), "Hallo");
  EXPECT_EQ(readBack(target_ / "docs" / "handbuch.txt"), large + "Ende");
  EXPECT_EQ(readBack(target_ / "leer.txt"), "");
  // The u8 literal makes the path from UTF-8 on every platform; a narrow literal would be read in
  // the active code page on Windows.
  EXPECT_EQ(readBack(target_ / fs::path(u8"Übersicht.txt")), "Umlaute");
  EXPECT_EQ(findInstaller(target_, {"exe", "msi"}), target_ / "Orvalen Studio Setup.exe");
  EXPECT_EQ(findInstaller(target_, {"deb"}), std::nullopt);
}

TEST_P(ZipExtractTest, AFolderNamedLikeAnInstallerIsNotOne) {
  // The archive has no entry for the folder itself: "setup.exe" comes into being as the parent of
  // readme.txt. Its extension matches, but it is no regular file, so the search must go on to
  // real.msi.
  ASSERT_TRUE(extract(writeZip({{"setup.exe/readme.txt", "x"}, {"real.msi", "msi"}})).ok());
  EXPECT_EQ(findInstaller(target_, {"exe", "msi"}), target_ / "real.msi");
}

TEST_P(ZipExtractTest, RefusesTheWholeArchiveWhenAnEntryCouldLandOutside) {
  // Points into outer_, so that a file written there would show in the listing below. On Linux the
  // leading "/" gets the name refused, on Windows the ":" after the drive letter.
  const std::string absolute = (outer_.path() / "absolute-evil").generic_string();
  struct Case {
    const char* name;
    std::vector<ZipWriterEntry> entries;
  };
  // Nearly all cases put a harmless entry first, which an extraction that checked each name just
  // before writing it would already have left behind. In the "symbolic link" case, "link/evil" has
  // a harmless name of its own and would leave the target only through the link to "..".
  const Case cases[] = {
      {"parent folder", {{"good.txt", "ok"}, {"../evil", "boom"}}},
      {"parent folder further in", {{"good.txt", "ok"}, {"a/../../evil", "boom"}}},
      {"parent folder with backslashes", {{"good.txt", "ok"}, {"..\\evil", "boom"}}},
      {"parent folder further in, backslashes", {{"good.txt", "ok"}, {"a\\..\\..\\b", "boom"}}},
      {"parent folder as the last part", {{"good.txt", "ok"}, {"a/../..", "boom"}}},
      {"absolute path", {{"good.txt", "ok"}, {absolute, "boom"}}},
      {"absolute with backslash", {{"good.txt", "ok"}, {"\\evil", "boom"}}},
      {"network path", {{"good.txt", "ok"}, {"\\\\server\\share\\evil", "boom"}}},
      {"drive letter", {{"good.txt", "ok"}, {"C:evil", "boom"}}},
      {"drive letter and backslash", {{"good.txt", "ok"}, {"C:\\x", "boom"}}},
      {"drive letter and slash", {{"good.txt", "ok"}, {"c:/x", "boom"}}},
      {"data stream", {{"good.txt", "ok"}, {"good.txt:hidden", "boom"}}},
      {"device name", {{"good.txt", "ok"}, {"CON", "boom"}}},
      {"device name with extension", {{"good.txt", "ok"}, {"sub/nul.txt", "boom"}}},
      {"numbered device name", {{"good.txt", "ok"}, {"com1", "boom"}}},
      {"symbolic link", {{"good.txt", "ok"}, {"link", "..", false, true}, {"link/evil", "boom"}}},
      {"symbolic link alone", {{"link", "/etc/passwd", false, true}}},
      {"empty name", {{"good.txt", "ok"}, {"", "boom"}}},
  };
  // The cases share one target folder, which works only because each must leave it empty; a
  // leftover would make the later cases fail as well.
  for (const Case& c : cases) {
    const Status extracted = extract(writeZip(c.entries));
    ASSERT_FALSE(extracted.ok()) << c.name;
    EXPECT_NE(extracted.error().find("unzulässigen Eintrag"), std::string::npos)
        << c.name << ": " << extracted.error();
    // Nothing outside, and not even the harmless entries inside.
    EXPECT_EQ(contents(outer_.path()), std::vector<std::string>{"target"}) << c.name;
  }
}

TEST_P(ZipExtractTest, NamesThatOnlyLookOddAreExtracted) {
  // Each name comes close to a rule without meeting it: "..hidden" is not exactly "..", "console"
  // merely begins with "con", and "com10" has one digit too many for a device.
  const std::string archive =
      writeZip({{"..hidden", "dots"}, {"console.txt", "no device"}, {"com10", "no device either"}});
  const Status extracted = extract(archive);
  ASSERT_TRUE(extracted.ok()) << extracted.error();
  EXPECT_EQ(contents(target_), (std::vector<std::string>{"..hidden", "com10", "console.txt"}));
}

TEST_P(ZipExtractTest, RefusesWhatIsNoArchive) {
  const std::string good = writeZip({{"a.txt", "Inhalt"}});
  // The first text begins like a local file header but has nothing behind it, the second has no
  // ZIP signature at all, and the third is a good archive whose end record has lost its last 4
  // bytes.
  for (const std::string& bytes : {std::string("PK\x03\x04 kaputt"), std::string("kein Archiv"),
                                   good.substr(0, good.size() - 4)}) {
    const Status extracted = extract(bytes);
    ASSERT_FALSE(extracted.ok());
    EXPECT_NE(extracted.error().find("nicht lesbar"), std::string::npos) << extracted.error();
  }
  EXPECT_TRUE(contents(target_).empty());
}

INSTANTIATE_TEST_SUITE_P(Readers, ZipExtractTest, ::testing::ValuesIn(kReaders),
                         [](const ::testing::TestParamInfo<Reader>& info) {
                           // The name becomes part of the test's name, where GoogleTest accepts
                           // only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

// What only the zlib reader decides itself: the forms it does not read, and damage
// that it finds through the sizes and the checksum.
class ZlibZipReaderTest : public ::testing::Test {
 protected:
  ZlibZipReaderTest() { fs::create_directory(target_); }
  testing::TempFolder outer_;
  const fs::path target_ = outer_.path() / "target";
};

TEST_F(ZlibZipReaderTest, RefusesEncryptedZip64AndUnknownMethodsBeforeWritingAnything) {
  std::string zip64 = writeZip({{"a.txt", "x"}});
  // The end record's entry count at its ZIP64 mark.
  zip64[zip64.size() - 12] = '\xFF';
  zip64[zip64.size() - 11] = '\xFF';
  // Both flag values, 0x0001 and 0x0041, have the lowest bit set, which marks an entry as
  // encrypted. In the last case, 0xC4 would begin a two-byte UTF-8 sequence, but the "r" after it
  // cannot continue one.
  const std::pair<std::string, const char*> cases[] = {
      {writeZip({{"good.txt", "ok"}, {"secret.txt", "x", false, false, 0x0001}}), "verschlüsselt"},
      {writeZip({{"good.txt", "ok"}, {"strong.txt", "x", false, false, 0x0041}}), "verschlüsselt"},
      {writeZip({{"good.txt", "ok"}, {"bzip2.txt", "x", false, false, 0, 12}}), "Verfahren 12"},
      {zip64, "ZIP64"},
      {writeZip({{"good.txt", "ok"}, {std::string("\xC4rger.txt"), "x"}}), "UTF-8"},
  };
  for (const auto& [archive, mentions] : cases) {
    const Status extracted = extractZip(archive, target_, openZlibZipReader);
    ASSERT_FALSE(extracted.ok()) << mentions;
    EXPECT_NE(extracted.error().find(mentions), std::string::npos) << extracted.error();
    EXPECT_NE(extracted.error().find("nicht entpackt"), std::string::npos) << extracted.error();
    // The harmless first entry must be missing as well, so the reader has to refuse before the
    // second pass of extractZip begins.
    EXPECT_TRUE(contents(target_).empty()) << mentions;
  }
}

// Checks only the failure and not that the folder is empty: writeEntry creates the file before it
// copies the data, so damage found while copying can leave a file behind.
TEST_F(ZlibZipReaderTest, FindsDamageInTheEntries) {
  const std::string content = "Der Inhalt, einige Male: " + std::string(1000, 'z');
  const std::string stored = writeZip({{"a.txt", content}});
  const std::string deflated = writeZip({{"a.txt", content, true}});
  // Offsets within an archive of one entry named "a.txt": the data begins after the
  // 30-byte local header and the 5-byte name.
  constexpr std::size_t kData = 35;
  // Flipping bits with a mask other than zero is sure to change the byte, whatever it was, and
  // keeps the archive's length and all offsets.
  const auto changed = [](std::string bytes, std::size_t at, char mask) {
    bytes[at] = static_cast<char>(bytes[at] ^ mask);
    return bytes;
  };
  const std::string central = "PK\x01\x02";
  // The start of the entry's central directory record. Counted from there, the checksum is at 16,
  // the uncompressed size at 24 and the offset of the local header at 42.
  const std::size_t directory = deflated.find(central);
  // The content has 25 + 1000 = 1025 bytes, 0x401, so flipping the lowest bit of the size promises
  // 1024, one byte fewer than the stream yields. The local header of the only entry is at 0, and
  // the mask 7 moves it to 7, where no header begins. The changed stored byte leaves the sizes
  // right, so only the checksum can tell.
  const std::pair<const char*, std::string> cases[] = {
      {"stored byte changed", changed(stored, kData + 3, '!')},
      {"deflated stream changed", changed(deflated, kData + 2, '\x7F')},
      {"checksum changed", changed(deflated, directory + 16, '\x01')},
      {"size promised smaller", changed(deflated, directory + 24, '\x01')},
      {"local header moved", changed(deflated, directory + 42, '\x07')},
  };
  for (const auto& [name, archive] : cases) {
    const Status extracted = extractZip(archive, target_, openZlibZipReader);
    ASSERT_FALSE(extracted.ok()) << name;
    EXPECT_NE(extracted.error().find("beschädigt"), std::string::npos)
        << name << ": " << extracted.error();
  }
}

}  // namespace
}  // namespace orvalen
