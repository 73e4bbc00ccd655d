#include "extract/text_extractor.hpp"

#include <algorithm>
#include <fstream>

#include "extract/html_text.hpp"
#include "extract/markdown_text.hpp"
#include "extract/office_text.hpp"
#include "extract/text_budget.hpp"
#include "extract/tool_text.hpp"
#include "extract/zip_archive.hpp"
#include "text/utf8.hpp"

namespace sorterra {
namespace {

// Plain text is held in memory while it is distilled; beyond this it is no notes file.
constexpr std::uintmax_t kMaxTextFileBytes = 32 * 1024 * 1024;

std::optional<std::string> readSmallFile(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error || size > kMaxTextFileBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string content(size, '\0');
  in.read(content.data(), static_cast<std::streamsize>(size));
  if (!in) return std::nullopt;
  return content;
}

std::string quoted(std::string_view file_name) {
  return "»" + std::string(file_name) + "«";
}

void readTextLike(Extraction& result, const std::filesystem::path& file, std::string_view name) {
  const auto content = readSmallFile(file);
  if (!content) {
    result.error = "Die Datei " + quoted(name) + " ist zu groß für eine Textdatei (über 32 MiB).";
    return;
  }
  if (content->find('\0') != std::string::npos) {
    result.error = "Die Datei " + quoted(name) + " ist keine Textdatei.";
    return;
  }
  std::string text = toUtf8(*content);
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  if (result.format == FileFormat::Html) text = htmlToText(text);
  if (result.format == FileFormat::Markdown) text = markdownToText(text);
  result.pages.push_back(std::move(text));
}

void readOffice(Extraction& result, const std::filesystem::path& file, std::string_view name,
                std::size_t max_text) {
  std::optional<std::vector<std::string>> pages;
  try {
    const ZipArchive archive(file);
    TextBudget budget(max_text);
    if (archive.valid()) {
      if (result.format == FileFormat::Word) pages = wordPages(archive, budget);
      if (result.format == FileFormat::Slides) pages = slidePages(archive, budget);
      if (result.format == FileFormat::Sheet) pages = sheetPages(archive, budget);
    }
  } catch (const ExtractionRefused& refused) {
    result.error =
        "Die Office-Datei " + quoted(name) + " wird nicht gelesen: " + refused.what() + ".";
    return;
  }
  if (!pages) {
    result.error = "Die Office-Datei " + quoted(name) + " lässt sich nicht lesen.";
    return;
  }
  result.pages = std::move(*pages);
}

void takeToolText(Extraction& result, ToolText text) {
  result.error = std::move(text.error);
  for (auto& page : text.pages) result.pages.push_back(toUtf8(page));
}

bool hasText(const std::vector<std::string>& pages) {
  return std::any_of(pages.begin(), pages.end(), pageHasText);
}

}  // namespace

bool pageHasText(std::string_view page) {
  return std::any_of(page.begin(), page.end(), [](char c) {
    return c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f';
  });
}

Extraction extractText(const std::filesystem::path& file, std::string_view file_name,
                       const ExtractLimits& limits) {
  Extraction result;
  result.format = detectFormat(file_name, file);
  switch (result.format) {
    case FileFormat::Text:
    case FileFormat::Markdown:
    case FileFormat::Html:
      readTextLike(result, file, file_name);
      break;
    case FileFormat::Word:
    case FileFormat::Slides:
    case FileFormat::Sheet:
      readOffice(result, file, file_name, limits.max_text_bytes);
      break;
    case FileFormat::Pdf:
      takeToolText(result, pdfPages(file, limits));
      for (std::size_t page = 0; page < result.pages.size(); ++page) {
        if (!pageHasText(result.pages[page])) result.blank_pages.push_back(page);
      }
      break;
    case FileFormat::Image:
      takeToolText(result, imageText(file, limits));
      break;
    case FileFormat::Video:
    case FileFormat::Audio:
      result.error =
          "Video- und Tonaufnahmen kann sorterra-dev nicht auslesen (keine "
          "Transkription). Bitte Text, PDF, Office-Dateien oder Bilder einspielen.";
      break;
    case FileFormat::Unknown:
      result.error = "Das Dateiformat von " + quoted(file_name) + " wird nicht unterstützt.";
      break;
  }
  if (!result.error && result.blank_pages.empty() && !hasText(result.pages)) {
    result.error = "In " + quoted(file_name) + " steht kein lesbarer Text.";
  }
  return result;
}

}  // namespace sorterra
