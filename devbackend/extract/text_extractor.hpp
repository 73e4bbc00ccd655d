#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "extract/extract_limits.hpp"
#include "extract/file_format.hpp"

namespace sorterra {

struct Extraction {
  FileFormat format = FileFormat::Unknown;
  std::vector<std::string> pages;  // UTF-8 text, one entry per page, slide or sheet
  // The pages of a PDF (counted from 0) that hold no text: scans, for OCR (page_ocr.hpp).
  std::vector<std::size_t> blank_pages;
};

// Whether a page holds anything but white space.
bool pageHasText(std::string_view page);

// Reads the text of an uploaded file within `limits`, or says (German) why it cannot.
// `file_name` is the name the client gave it. A PDF whose pages are all blank is no
// failure here: its scanned pages are still to be read.
orvalen::Result<Extraction> extractText(const std::filesystem::path& file,
                                        std::string_view file_name,
                                        const ExtractLimits& limits = {});

}  // namespace sorterra
