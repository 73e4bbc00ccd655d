/*
 * Runs extraction of update archives, and the search for an installer in the result, against the
 * libzip and the zlib reader. Ordinary archives come from the zip tool, hostile ones from libzip
 * called directly, and the broken ones are plain strings. They are unpacked into a target folder
 * inside a temporary outer folder, and the tests then look at the returned status and at the disk.
 * The helpers that build archives delete their scratch files before returning, because the hostile
 * cases list the outer folder and expect only the empty target there.
 */
#include "updater/zip_extract.hpp"

#include <gtest/gtest.h>
#include <zip.h>

#include "testing/updater_fixtures.hpp"
#include "updater/zip_reader.hpp"

namespace orvalen {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

struct CraftedEntry {
  std::string name;
  std::string content;
  bool symbolicLink = false;
};

// An archive written entry by entry with libzip, which stores names as given: the
// zip tool would not write the hostile ones.
std::string craftedArchive(const fs::path& scratch, const std::vector<CraftedEntry>& entries) {
  const fs::path file = scratch / "crafted.zip";
  int error = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) throw std::runtime_error("zip_open failed");
  for (const CraftedEntry& entry : entries) {
    // The final 0 leaves the buffer with the caller. libzip reads it only during zip_close, so
    // `entries` must stay alive and unchanged until then.
    zip_source_t* source =
        zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
    const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    // A successful add hands the source to the archive; after a failed one it still belongs to
    // this function and has to be freed here.
    if (index < 0) {
      zip_source_free(source);
      zip_discard(archive);
      throw std::runtime_error("zip_file_add failed for " + entry.name);
    }
    if (entry.symbolicLink) {
      // Unix keeps the file mode in the upper 16 bits: 0120000 marks a symbolic link, 0777 its
      // permissions. The entry's content then serves as the link's target.
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       0120777u << 16);
    }
  }
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
  std::string bytes = readFile(file);
  fs::remove(file);
  return bytes;
}

// Archives of real tools (the zip tool, libzip as a writer), read by each reader.
// Everything below `folder`, as relative paths.
std::vector<std::string> contents(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    found.push_back(entry.path().lexically_relative(folder).string());
  }
  // Directory iteration has no fixed order, so sorting is what makes the list comparable with an
  // expected one.
  std::sort(found.begin(), found.end());
  return found;
}

// The name becomes part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
struct Reader {
  const char* name;
  ZipOpener open;
};

class ZipExtractToolsTest : public ::testing::TestWithParam<Reader> {
 protected:
  ZipExtractToolsTest() { fs::create_directory(target_); }
  Status extractZip(std::string_view archive, const fs::path& folder) {
    // Qualified because this member hides the free function of the same name.
    return orvalen::extractZip(archive, folder, GetParam().open);
  }
  // An archive made by the zip tool from files laid out in a scratch folder.
  std::string zipped(const std::vector<std::pair<std::string, std::string>>& files) {
    const fs::path source = outer_.path() / "source";
    for (const auto& [name, content] : files) {
      fs::create_directories((source / name).parent_path());
      writeFile(source / name, content);
    }
    const fs::path archive = outer_.path() / "made.zip";
    // The folder and the archive travel as $1 and $2 ("zip" fills $0), so spaces in them need no
    // further quoting. Changing into the folder first keeps the entry names relative to it.
    testing::mustRun(
        {"sh", "-c", "cd \"$1\" && zip -q -r \"$2\" .", "zip", source.string(), archive.string()});
    std::string bytes = readFile(archive);
    fs::remove_all(source);
    fs::remove(archive);
    return bytes;
  }

  // Must stay declared before `target_`, which is initialised from its path.
  TempFolder outer_;
  const fs::path target_ = outer_.path() / "target";
};

// The 4000 repeated letters make the zip tool deflate that entry, while a text as short as "Hallo"
// gains nothing and is stored, so both methods are read.
TEST_P(ZipExtractToolsTest, FindsTheInstallerInAnArchiveOfTheZipTool) {
  const std::string archive = zipped(
      {{"LIESMICH.txt", "Hallo"},
       {"Orvalen Studio Setup.exe", "MZ installer"},
       {"docs/handbuch.txt", "Text, oft genug, dass zip ihn packt. " + std::string(4000, 'T')}});
  ASSERT_TRUE(extractZip(archive, target_).ok());
  EXPECT_EQ(readFile(target_ / "Orvalen Studio Setup.exe"), "MZ installer");
  EXPECT_EQ(readFile(target_ / "docs" / "handbuch.txt"),
            "Text, oft genug, dass zip ihn packt. " + std::string(4000, 'T'));
  EXPECT_EQ(findInstaller(target_, {"exe", "msi"}), target_ / "Orvalen Studio Setup.exe");
  EXPECT_EQ(findInstaller(target_, {"deb"}), std::nullopt);
}

TEST_P(ZipExtractToolsTest, AnArchiveWithOnlyATextFileHoldsNoInstaller) {
  ASSERT_TRUE(extractZip(zipped({{"notes.txt", "kein Installer"}}), target_).ok());
  EXPECT_EQ(findInstaller(target_, {"exe", "msi"}), std::nullopt);
}

TEST_P(ZipExtractToolsTest, AFolderNamedLikeAnInstallerIsNotOne) {
  ASSERT_TRUE(
      extractZip(zipped({{"setup.exe/readme.txt", "x"}, {"real.msi", "msi"}}), target_).ok());
  EXPECT_EQ(findInstaller(target_, {"exe", "msi"}), target_ / "real.msi");
}

TEST_P(ZipExtractToolsTest, RefusesTheWholeArchiveWhenAnEntryCouldLandOutside) {
  // Lies inside the outer folder so that a file written there would show up in the listing below.
  const std::string absolute = (outer_.path() / "absolute-evil").string();
  struct Case {
    const char* name;
    std::vector<CraftedEntry> entries;
  };
  // Where "good.txt" comes first, an extraction that checked names only while writing would leave
  // it behind and fail the listing.
  const Case cases[] = {
      {"parent folder", {{"good.txt", "ok"}, {"../evil", "boom"}}},
      {"parent folder further in", {{"good.txt", "ok"}, {"a/../../evil", "boom"}}},
      {"parent folder with backslashes", {{"good.txt", "ok"}, {"..\\evil", "boom"}}},
      {"absolute path", {{"good.txt", "ok"}, {absolute, "boom"}}},
      {"absolute with backslash", {{"good.txt", "ok"}, {"\\evil", "boom"}}},
      {"drive letter", {{"good.txt", "ok"}, {"C:evil", "boom"}}},
      {"symbolic link", {{"good.txt", "ok"}, {"link", "..", true}, {"link/evil", "boom"}}},
      {"symbolic link alone", {{"link", "/etc/passwd", true}}},
  };
  // The cases share one target folder, which works because each must leave it empty.
  for (const Case& c : cases) {
    const std::string archive = craftedArchive(outer_.path(), c.entries);
    const Status extracted = extractZip(archive, target_);
    ASSERT_FALSE(extracted.ok()) << c.name;
    EXPECT_NE(extracted.error().find("unzulässigen Eintrag"), std::string::npos)
        << c.name << ": " << extracted.error();
    // Nothing outside, and not even the harmless entries inside.
    EXPECT_EQ(contents(outer_.path()), std::vector<std::string>{"target"}) << c.name;
  }
}

TEST_P(ZipExtractToolsTest, RefusesWhatIsNoArchive) {
  // The first string starts with a local header signature but has no end-of-directory record; the
  // second has no ZIP structure at all.
  for (const std::string& bytes : {std::string("PK\x03\x04 kaputt"), std::string("kein Archiv")}) {
    const Status extracted = extractZip(bytes, target_);
    ASSERT_FALSE(extracted.ok());
    EXPECT_NE(extracted.error().find("nicht lesbar"), std::string::npos) << extracted.error();
  }
  EXPECT_TRUE(contents(target_).empty());
}

INSTANTIATE_TEST_SUITE_P(Readers, ZipExtractToolsTest,
                         ::testing::Values(Reader{"libzip", openLibzipReader},
                                           Reader{"zlib", openZlibZipReader}),
                         [](const ::testing::TestParamInfo<Reader>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace orvalen
