#pragma once

#include <optional>
#include <string>
#include <vector>

#include "extract/text_budget.hpp"
#include "extract/zip_archive.hpp"

namespace sorterra {

// The text of Office Open XML files, one entry per page: for Word documents the parts
// between hard page breaks, for presentations the slides, for workbooks the sheets.
// Nothing when the archive lacks the parts of that format. The text is spent from
// `budget` as it is expanded (ExtractionRefused when it runs out).
std::optional<std::vector<std::string>> wordPages(const ZipArchive& archive, TextBudget& budget);
std::optional<std::vector<std::string>> slidePages(const ZipArchive& archive, TextBudget& budget);
std::optional<std::vector<std::string>> sheetPages(const ZipArchive& archive, TextBudget& budget);

}  // namespace sorterra
