#pragma once

#include <chrono>
#include <cstddef>

namespace sorterra {

// How much one upload may cost to read: an office file of a few kilobytes can expand
// to gigabytes of text, and an external reader can hang on a crafted file.
struct ExtractLimits {
  // Text taken from one file, counted while it is expanded.
  std::size_t max_text_bytes = 64 * 1024 * 1024;
  // Longest run of an external reader (pdftotext, Tesseract).
  std::chrono::milliseconds tool_time_limit{120000};
};

}  // namespace sorterra
