#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "extract/extract_limits.hpp"

namespace sorterra {

// Text read by an external program. `error` is set (German) when the program is
// missing or could not read the file.
struct ToolText {
  std::vector<std::string> pages;
  std::optional<std::string> error;
};

// PDF through pdftotext (poppler-utils); one entry per page. At most
// `limits.max_text_bytes` of text, and the reader runs within the limits of runTool.
ToolText pdfPages(const std::filesystem::path& file, const ExtractLimits& limits);

// Image through Tesseract OCR, German and English; one page. Limits as
// above; an image of more than `limits.max_image_pixels` is refused before OCR.
ToolText imageText(const std::filesystem::path& file, const ExtractLimits& limits);

bool tesseractAvailable();

}  // namespace sorterra
