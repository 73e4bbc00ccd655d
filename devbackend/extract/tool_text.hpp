#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sorterra {

// Text read by an external program. `error` is set (German) when the program is
// missing or could not read the file.
struct ToolText {
  std::vector<std::string> pages;
  std::optional<std::string> error;
};

// PDF through pdftotext (poppler-utils); one entry per page.
ToolText pdfPages(const std::filesystem::path& file);

// Image through Tesseract OCR, German and English; one page.
ToolText imageText(const std::filesystem::path& file);

bool tesseractAvailable();

}  // namespace sorterra
