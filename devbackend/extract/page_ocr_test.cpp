/*
 * Runs the real pdftoppm and tesseract on a small two-page PDF built on the spot, and is skipped
 * where either program is missing. It checks the text that was read, the cleanup of the picture
 * and the error for a page past the end.
 */
#include "extract/page_ocr.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/document_fixtures.hpp"
#include "tests/missing_tool.hpp"
#include "tests/temp_dir.hpp"

namespace sorterra {
namespace {

using testing::PdfPage;
using testing::TempDir;

TEST(PageOcr, ReadsTheTextOfAScannedPageAndLeavesNoPicture) {
  if (testing::missingTool("pdftoppm") || testing::missingTool("tesseract")) {
    GTEST_SKIP() << "pdftoppm or tesseract";
  }
  const TempDir dir;
  const auto pdf = dir.path() / "scan.pdf";
  std::ofstream(pdf, std::ios::binary)
      << testing::pdfBytes({PdfPage{{"Dieses Blatt liegt nur als Bild vor."}, false},
                            PdfPage{{"Ware wird beim Eingang gezaehlt."}, true}});
  // A directory apart from the PDF, so that the check for emptiness sees only what the reading
  // leaves behind.
  const auto work = dir.path() / "work";
  std::filesystem::create_directory(work);

  const auto scanned = readPageByOcr(pdf, 2, work, {});
  ASSERT_TRUE(scanned.ok()) << scanned.error();
  EXPECT_NE(scanned.value().find("Ware wird beim Eingang"), std::string::npos) << scanned.value();
  EXPECT_TRUE(std::filesystem::is_empty(work));
  // No page 3: said, not thrown.
  const auto beyond = readPageByOcr(pdf, 3, work, {});
  ASSERT_FALSE(beyond.ok());
  EXPECT_EQ(beyond.kind(), orvalen::ErrorKind::InvalidData);
  EXPECT_EQ(beyond.error(), "Seite 3 ließ sich nicht als Bild zeichnen.");
}

}  // namespace
}  // namespace sorterra
