#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sorterra::testing {

// The bytes of a ZIP archive holding `entries` (name, content).
std::string zipBytes(const std::vector<std::pair<std::string, std::string>>& entries);

// Minimal Office Open XML files with the given paragraphs, slides or rows.
std::string docxBytes(const std::vector<std::string>& paragraphs);
std::string pptxBytes(const std::vector<std::vector<std::string>>& slides);
std::string xlsxBytes(const std::vector<std::pair<std::string, std::string>>& rows);

// A workbook whose one shared string is used by `cells` cells, one to a row: small
// packed, `cells` times the string's size as text.
std::string xlsxSharedStringBytes(const std::string& shared, std::size_t cells);

// A one-bit greyscale PNG of `width` × `height` white pixels: a few hundred kilobytes
// that unpack to width × height pixels.
std::string bilevelPngBytes(std::uint32_t width, std::uint32_t height);

// Text of `bytes` in sentences of words that repeat too rarely to pack much better than
// the text of a real presentation does.
std::string wordyText(std::size_t bytes);

// A PDF with one page per entry, each holding its lines of ASCII text.
std::string pdfBytes(const std::vector<std::vector<std::string>>& pages);

// One page of a PDF: its lines of ASCII text, and whether the page is a scan of them:
// no text at all, only a picture of the lines (as pdftoppm draws their text at 150 dpi).
struct PdfPage {
  std::vector<std::string> lines;
  bool scanned = false;
};
// Needs pdftoppm for the scanned pages.
std::string pdfBytes(const std::vector<PdfPage>& pages);

}  // namespace sorterra::testing
