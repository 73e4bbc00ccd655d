#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace sorterra {

// How much one upload may cost to read: an office file of a few kilobytes can expand
// to gigabytes of text, and an external reader can hang on a crafted file or take
// gigabytes of memory for it.
struct ExtractLimits {
  // Text taken from one file, counted while it is expanded.
  std::size_t max_text_bytes = 64 * 1024 * 1024;
  // Longest run of an external reader (pdftotext, Tesseract).
  std::chrono::milliseconds tool_time_limit{120000};
  // Virtual memory of an external reader: Tesseract takes about 450 MB for an A4 page
  // scanned at 600 dpi.
  std::uint64_t tool_memory_bytes = 1ULL << 30;
  // Largest file an external reader may write (the page images of a PDF).
  std::uint64_t tool_file_bytes = 256ULL << 20;
  // Pixels of an image (of each page of a TIFF) read by OCR: 50 megapixels hold an A4
  // page at 600 dpi and the photo of any phone; OCR needs about ten bytes per pixel.
  std::uint64_t max_image_pixels = 50'000'000;
};

}  // namespace sorterra
