/*
 * Scans real temporary folders and checks which files are found, how each limit cuts the walk
 * short, and how a missing folder differs from a path that is a file.
 */
#include "sources/folder_scan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "testing/temp_folder.hpp"

namespace orvalen {
namespace {

void write(const std::filesystem::path& file, std::size_t bytes = 3) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << std::string(bytes, 'x');
}

// Sorted, because the order in which a directory lists its entries is not specified.
std::vector<std::string> relatives(const FolderScan& scan) {
  std::vector<std::string> names;
  for (const ScannedFile& file : scan.files) names.push_back(file.relative);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FolderScan, OffersIngestibleFilesOnlyAndFollowsNoLink) {
  testing::TempFolder folder;
  const auto& root = folder.path();
  write(root / "bericht.pdf");
  write(root / "kapitel" / "eins.md");
  write(root / "kapitel" / "bild.png");
  // From here on each file fails for a reason of its own: a leading dot, an office lock name, an
  // unfinished download, an extension that is not taken, and a hidden parent folder.
  write(root / ".versteckt.pdf");
  write(root / "~$brief.docx");
  write(root / "film.mp4.part");
  write(root / "programm.exe");
  write(root / ".git" / "notiz.md");
#ifndef _WIN32
  // The links point to a folder outside the root, so a followed link would show up as an extra
  // "fremd.pdf" or "link.pdf".
  testing::TempFolder outside;
  write(outside.path() / "fremd.pdf");
  std::filesystem::create_symlink(outside.path() / "fremd.pdf", root / "link.pdf");
  std::filesystem::create_directory_symlink(outside.path(), root / "verlinkt");
#endif

  const FolderScan scan = scanFolder(root);
  EXPECT_EQ(scan.state, FolderScan::State::Found);
  EXPECT_EQ(relatives(scan),
            (std::vector<std::string>{"bericht.pdf", "kapitel/bild.png", "kapitel/eins.md"}));
  EXPECT_FALSE(scan.incomplete);
  EXPECT_EQ(scan.folders.size(), 2u);  // the folder and "kapitel"
  EXPECT_EQ(scan.files.front().stamp.size, 3u);
}

TEST(FolderScan, StaysWithinItsLimitsAndSaysSo) {
  testing::TempFolder folder;
  const auto& root = folder.path();
  // "a.txt" has 3 bytes and "gross.pdf" 64, so a limit of 10 bytes parts them. "tief.txt" lies
  // three folders down.
  write(root / "a.txt");
  write(root / "gross.pdf", 64);
  write(root / "1" / "2" / "3" / "tief.txt");
  struct Case {
    const char* name;
    ScanLimits limits;
    std::vector<std::string> files;
    std::size_t tooLarge;
    bool incomplete;
  };
  // Limits not named keep their defaults. With depth 2, folders "1" and "2" are entered, but "3"
  // would be at depth 3 and is left out along with "tief.txt". With two folders, the root and "1"
  // use up the limit, so "2" is left out.
  const Case cases[] = {
      {"no limit reached", {}, {"1/2/3/tief.txt", "a.txt", "gross.pdf"}, 0, false},
      {"files above the size", {.fileBytes = 10}, {"1/2/3/tief.txt", "a.txt"}, 1, false},
      {"folders too deep", {.depth = 2}, {"a.txt", "gross.pdf"}, 0, true},
      {"too many folders", {.folders = 2}, {"a.txt", "gross.pdf"}, 0, true},
      {"too many names", {.entries = 2}, {}, 0, true},
  };
  for (const Case& c : cases) {
    const FolderScan scan = scanFolder(root, c.limits);
    std::vector<std::string> files = relatives(scan);
    // The root holds three names, and which two come first depends on the directory's order, so
    // only an upper bound can be checked.
    if (std::string(c.name) == "too many names") {
      EXPECT_LE(files.size(), 2u) << c.name;
    } else {
      EXPECT_EQ(files, c.files) << c.name;
    }
    EXPECT_EQ(scan.tooLarge, c.tooLarge) << c.name;
    // A file left out for its size does not make the scan incomplete; it shows only in tooLarge.
    EXPECT_EQ(scan.incomplete, c.incomplete) << c.name;
  }
}

TEST(FolderScan, TellsAMissingFolderFromAFile) {
  testing::TempFolder folder;
  EXPECT_EQ(scanFolder(folder.path() / "weg").state, FolderScan::State::Missing);
  write(folder.path() / "datei.txt");
  const FolderScan file = scanFolder(folder.path() / "datei.txt");
  EXPECT_EQ(file.state, FolderScan::State::Unreadable);
  EXPECT_FALSE(file.problem.empty());
}

}  // namespace
}  // namespace orvalen
