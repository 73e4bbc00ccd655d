#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "extract/extract_limits.hpp"

namespace sorterra {

// Text read by an external program; the failure (German) says when the program is
// missing or could not read the file.

// PDF through pdftotext (poppler-utils); one entry per page. At most
// `limits.max_text_bytes` of text, and the reader runs within the limits of runTool.
orvalen::Result<std::vector<std::string>> pdfPages(const std::filesystem::path& file,
                                                   const ExtractLimits& limits);

// Image through Tesseract OCR, German and English; its one page. Limits as above; an
// image of more than `limits.max_image_pixels` is refused before OCR.
orvalen::Result<std::string> imageText(const std::filesystem::path& file,
                                       const ExtractLimits& limits);

bool tesseractAvailable();

}  // namespace sorterra
