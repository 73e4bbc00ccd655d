#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "core/result.hpp"
#include "extract/extract_limits.hpp"

namespace sorterra {

// A scanned page of a PDF holds no text, only a picture: such a page is drawn alone by
// pdftoppm (its longer side at most kOcrPagePixels, whatever size the page claims) and
// its picture read by Tesseract, both within the limits of every external reader.
inline constexpr int kOcrPagePixels = 3508;  // an A4 page at 300 dpi
// Scanned pages read per file; a file of more is a book for a real OCR service.
inline constexpr std::size_t kMaxOcrPages = 200;

// Whether scanned pages can be read here: fails (German) saying which program is missing.
orvalen::Status pageOcrAvailable();

// Reads page `page` (counted from 1) of `pdf` by OCR: what Tesseract read, which may be
// blank. Its picture lives in `work_dir` while it is read and is gone afterwards.
orvalen::Result<std::string> readPageByOcr(const std::filesystem::path& pdf, std::size_t page,
                                           const std::filesystem::path& work_dir,
                                           const ExtractLimits& limits);

}  // namespace sorterra
