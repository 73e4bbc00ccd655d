/*
 * Checks both naming steps without touching the disk: the cleaning by a table of inputs, the
 * counting against a set of paths that stands for the folder.
 */
#include "downloads/download_names.hpp"

#include <gtest/gtest.h>

#include <set>

namespace orvalen {
namespace {

TEST(SafeDownloadName, KeepsOnlyAPlainFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"orvalen-wissen.md", "orvalen-wissen.md"},
      {"../../.bashrc", "bashrc"},
      {"/etc/passwd", "passwd"},
      {"a\\b\\c.json", "c.json"},
      {"..", "download"},
      {"", "download"},
      {"wissen\n.md", "wissen.md"},
      {"Übersicht März.md", "Übersicht März.md"},
  };
  for (const auto& [suggested, expected] : cases) {
    EXPECT_EQ(safeDownloadName(suggested), expected) << suggested;
  }
}

TEST(FreeDownloadPath, CountsUpPastExistingFiles) {
  std::set<std::filesystem::path> taken;
  // Captures `taken` by reference, so each new set assigned below changes what the same function
  // reports.
  const auto exists = [&](const std::filesystem::path& p) { return taken.count(p) > 0; };
  EXPECT_EQ(freeDownloadPath("/d", "orvalen-wissen.md", exists), "/d/orvalen-wissen.md");
  // The plain name and "(1)" are both taken, so the count goes on to 2.
  taken = {"/d/orvalen-wissen.md", "/d/orvalen-wissen (1).md"};
  EXPECT_EQ(freeDownloadPath("/d", "orvalen-wissen.md", exists), "/d/orvalen-wissen (2).md");
  taken = {"/d/README"};
  EXPECT_EQ(freeDownloadPath("/d", "README", exists), "/d/README (1)");
}

}  // namespace
}  // namespace orvalen
