#pragma once

#include <chrono>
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

// PDF through pdftotext (poppler-utils); one entry per page. At most `max_text` bytes
// of text, and the program is stopped after `time_limit`.
ToolText pdfPages(const std::filesystem::path& file, std::size_t max_text,
                  std::chrono::milliseconds time_limit);

// Image through Tesseract OCR, German and English; one page. Limits as above.
ToolText imageText(const std::filesystem::path& file, std::size_t max_text,
                   std::chrono::milliseconds time_limit);

bool tesseractAvailable();

}  // namespace sorterra
