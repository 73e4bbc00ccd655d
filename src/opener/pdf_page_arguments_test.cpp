/*
 * Checks the argument lists for known viewers and the empty result for everything else, with plain
 * strings and no program started.
 */
#include "opener/pdf_page_arguments.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

using Arguments = std::vector<std::string>;

TEST(PdfPageArguments, StartsTheKnownViewersAtThePage) {
  const std::string file = "/home/anna/Ablage/bericht.pdf";
  const std::string uri = "file:///home/anna/Ablage/bericht.pdf";
  // Covers each argument style at least once, along with bare names, paths with either separator,
  // mixed case and the ".exe" ending, so it tests the reduction of the name too.
  const std::pair<const char*, Arguments> cases[] = {
      {"evince", {"--page-index=7", file}},
      {"/usr/bin/atril", {"--page-index=7", file}},
      {"okular", {"-p", "7", file}},
      {"zathura", {"--page=7", file}},
      {"qpdfview", {file + "#7"}},
      {"mupdf", {file, "7"}},
      {"firefox-esr", {uri + "#page=7"}},
      {"/usr/bin/chromium", {uri + "#page=7"}},
      {"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe", {uri + "#page=7"}},
      {"C:\\Program Files\\Adobe\\Acrobat DC\\Acrobat\\AcroRd32.exe", {"/A", "page=7", file}},
      {"SumatraPDF.exe", {"-page", "7", file}},
  };
  for (const auto& [program, arguments] : cases) {
    EXPECT_EQ(pdfPageArguments(program, file, uri, 7), arguments) << program;
  }
}

TEST(PdfPageArguments, LeavesOtherProgramsAndNoPageToTheDesktop) {
  EXPECT_EQ(pdfPageArguments("flatpak", "/a.pdf", "file:///a.pdf", 2), std::nullopt);
  EXPECT_EQ(pdfPageArguments("libreoffice", "/a.pdf", "file:///a.pdf", 2), std::nullopt);
  // A known viewer, so only page 0 can be the reason for the empty result; pages count from 1.
  EXPECT_EQ(pdfPageArguments("evince", "/a.pdf", "file:///a.pdf", 0), std::nullopt);
}

}  // namespace
}  // namespace orvalen
