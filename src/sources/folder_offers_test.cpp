#include "sources/folder_offers.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

// The relative path is just the file name, which fits because the test files lie directly in "/w".
ScannedFile scanned(const char* path, FileStamp stamp) {
  return {path, std::filesystem::path(path).filename().string(), stamp};
}

TEST(FolderOffers, OffersNewAndChangedFilesAndReadsOnlyWhatItMust) {
  SourceRegistry registry;
  // All four versions start with the stamp {1, 100}; only "touched" and "edited" get a digest, and
  // that decides below which files are read.
  registry.add("/w/same.pdf", {1, 100}, FileOrigin::Watched, "f", "same", 1);
  registry.add("/w/touched.pdf", {1, 100}, FileOrigin::Watched, "f", "touched", 1);
  registry.setDigest("touched", "d-touched");
  registry.add("/w/edited.pdf", {1, 100}, FileOrigin::Watched, "f", "edited", 1);
  registry.setDigest("edited", "d-old");
  registry.add("/w/unread.pdf", {1, 100}, FileOrigin::Drop, "", "unread", 1);

  FolderScan scan;
  scan.state = FolderScan::State::Found;
  scan.files = {scanned("/w/new.pdf", {5, 500}), scanned("/w/same.pdf", {1, 100}),
                scanned("/w/touched.pdf", {1, 200}), scanned("/w/edited.pdf", {2, 200}),
                scanned("/w/unread.pdf", {3, 300})};

  std::vector<std::string> read;
  // Records each read, so that the test can check which files were opened and in what order. For
  // "edited.pdf" it answers "d-edited.pdf", which differs from the stored "d-old".
  const DigestOf digestOf = [&read](const ScannedFile& file) -> std::optional<std::string> {
    read.push_back(file.relative);
    if (file.relative == "touched.pdf") return "d-touched";
    return "d-" + file.relative;
  };
  std::vector<std::pair<std::string, FileStamp>> sameContent;
  const auto offers = decideOffers(offerCandidates(scan, registry), digestOf, sameContent);

  ASSERT_EQ(offers.size(), 3u);
  EXPECT_EQ(offers[0].file.relative, "new.pdf");
  EXPECT_FALSE(offers[0].changed);
  EXPECT_EQ(offers[1].file.relative, "edited.pdf");
  EXPECT_TRUE(offers[1].changed);
  // A version without a digest yet is judged by its stamp.
  EXPECT_EQ(offers[2].file.relative, "unread.pdf");
  EXPECT_TRUE(offers[2].changed);
  // Only files whose stamp moved were read: a new file needs no reading.
  EXPECT_EQ(read, (std::vector<std::string>{"touched.pdf", "edited.pdf"}));
  // Touched but the same bytes: unchanged, and its new stamp is kept.
  ASSERT_EQ(sameContent.size(), 1u);
  EXPECT_EQ(sameContent[0].first, "touched");
  EXPECT_EQ(sameContent[0].second, (FileStamp{1, 200}));
}

TEST(FolderOffers, LeavesAFileThatCannotBeReadForTheNextLook) {
  SourceRegistry registry;
  registry.add("/w/locked.pdf", {1, 100}, FileOrigin::Watched, "f", "locked", 1);
  // The digest matters: without one the file would be offered as changed and digestOf would not be
  // called.
  registry.setDigest("locked", "d");
  FolderScan scan;
  // The scan's state keeps its default, since offerCandidates looks only at the files.
  scan.files = {scanned("/w/locked.pdf", {1, 999})};
  std::vector<std::pair<std::string, FileStamp>> sameContent;
  const auto offers = decideOffers(
      offerCandidates(scan, registry), [](const ScannedFile&) { return std::nullopt; },
      sameContent);
  EXPECT_TRUE(offers.empty());
  EXPECT_TRUE(sameContent.empty());
}

}  // namespace
}  // namespace orvalen
