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
  const auto work = dir.path() / "work";
  std::filesystem::create_directory(work);

  const PageText scanned = readPageByOcr(pdf, 2, work, {});
  ASSERT_FALSE(scanned.error) << *scanned.error;
  EXPECT_NE(scanned.text.find("Ware wird beim Eingang"), std::string::npos) << scanned.text;
  EXPECT_TRUE(std::filesystem::is_empty(work));
  // No page 3: said, not thrown.
  EXPECT_TRUE(readPageByOcr(pdf, 3, work, {}).error);
}

}  // namespace
}  // namespace sorterra
