/*
 * Detects a file's format, lets the matching reader fill the pages of one Extraction, and refuses
 * a result without readable text. The format has to be set before a reader runs, because
 * readTextLike and readOffice branch on it. Failures travel up as results through ORVALEN_TRY; the
 * Office path also has to deal with ExtractionRefused, which readOffice turns into such a failure.
 */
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

using orvalen::ErrorKind;
using orvalen::Failure;

// Plain text is held in memory while it is distilled; beyond this it is no notes file.
constexpr std::uintmax_t kMaxTextFileBytes = 32 * 1024 * 1024;

std::string quoted(std::string_view file_name) {
  return "»" + std::string(file_name) + "«";
}

orvalen::Result<std::string> readSmallFile(const std::filesystem::path& file,
                                           std::string_view name) {
  const auto unreadable = [&name](const std::string& why) {
    return Failure{ErrorKind::Io,
                   "Die Datei " + quoted(name) + " lässt sich nicht lesen" + why + "."};
  };
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) return unreadable(" (" + error.message() + ")");
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > kMaxTextFileBytes) {
    return Failure{ErrorKind::TooLarge,
                   "Die Datei " + quoted(name) + " ist zu groß für eine Textdatei (über 32 MiB)."};
  }
  std::ifstream in(file, std::ios::binary);
  std::string content(size, '\0');
  in.read(content.data(), static_cast<std::streamsize>(size));
  // A file that shrank since its size was taken gives a short read, which sets the fail state; an
  // empty file passes here and is refused later for having no text.
  if (!in) return unreadable("");
  return content;
}

orvalen::Status readTextLike(Extraction& result, const std::filesystem::path& file,
                             std::string_view name) {
  const std::string content = ORVALEN_TRY(readSmallFile(file, name));
  // Looks at the raw bytes, before any conversion. UTF-16 text with Latin letters contains zero
  // bytes and is therefore refused as well.
  if (content.find('\0') != std::string::npos) {
    return Failure{ErrorKind::InvalidData, "Die Datei " + quoted(name) + " ist keine Textdatei."};
  }
  std::string text = toUtf8(content);
  // The byte order mark goes before the markup is read; otherwise a first line "# Titel" would not
  // start with "#" and would lose its heading.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  if (result.format == FileFormat::Html) text = htmlToText(text);
  if (result.format == FileFormat::Markdown) text = markdownToText(text);
  result.pages.push_back(std::move(text));
  return orvalen::success();
}

orvalen::Status readOffice(Extraction& result, const std::filesystem::path& file,
                           std::string_view name, std::size_t max_text) {
  // Stays empty both for an invalid archive and for one that lacks the parts of its format, so one
  // message below covers both.
  std::optional<std::vector<std::string>> pages;
  try {
    const ZipArchive archive(file);
    // One budget for the whole file, not one per page.
    TextBudget budget(max_text);
    if (archive.valid()) {
      if (result.format == FileFormat::Word) pages = wordPages(archive, budget);
      if (result.format == FileFormat::Slides) pages = slidePages(archive, budget);
      if (result.format == FileFormat::Sheet) pages = sheetPages(archive, budget);
    }
  } catch (const ExtractionRefused& refused) {
    return Failure{ErrorKind::TooLarge, "Die Office-Datei " + quoted(name) +
                                            " wird nicht gelesen: " + refused.what() + "."};
  }
  if (!pages) {
    return Failure{ErrorKind::InvalidData,
                   "Die Office-Datei " + quoted(name) + " lässt sich nicht lesen."};
  }
  result.pages = std::move(*pages);
  return orvalen::success();
}

void takeToolText(Extraction& result, const std::vector<std::string>& pages) {
  for (const auto& page : pages) result.pages.push_back(toUtf8(page));
}

bool hasText(const std::vector<std::string>& pages) {
  return std::any_of(pages.begin(), pages.end(), pageHasText);
}

}  // namespace

bool pageHasText(std::string_view page) {
  // Blanks, tabs, line ends and form feeds don't count as text, so a page of "\n\f" is blank.
  return std::any_of(page.begin(), page.end(), [](char c) {
    return c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f';
  });
}

orvalen::Result<Extraction> extractText(const std::filesystem::path& file,
                                        std::string_view file_name, const ExtractLimits& limits) {
  Extraction result;
  result.format = detectFormat(file_name, file);
  switch (result.format) {
    case FileFormat::Text:
    case FileFormat::Markdown:
    case FileFormat::Html:
      ORVALEN_TRY(readTextLike(result, file, file_name));
      break;
    case FileFormat::Word:
    case FileFormat::Slides:
    case FileFormat::Sheet:
      ORVALEN_TRY(readOffice(result, file, file_name, limits.max_text_bytes));
      break;
    case FileFormat::Pdf:
      takeToolText(result, ORVALEN_TRY(pdfPages(file, limits)));
      for (std::size_t page = 0; page < result.pages.size(); ++page) {
        // These indexes count from 0, while readPageByOcr counts from 1: index 1 here is page 2
        // there.
        if (!pageHasText(result.pages[page])) result.blank_pages.push_back(page);
      }
      break;
    case FileFormat::Image:
      // A picture becomes a single page and is never listed in blank_pages, so one without text is
      // refused below.
      takeToolText(result, {ORVALEN_TRY(imageText(file, limits))});
      break;
    case FileFormat::Video:
    case FileFormat::Audio:
      return Failure{ErrorKind::InvalidData,
                     "Video- und Tonaufnahmen kann sorterra-dev nicht auslesen (keine "
                     "Transkription). Bitte Text, PDF, Office-Dateien oder Bilder einspielen."};
    case FileFormat::Unknown:
      return Failure{ErrorKind::InvalidData,
                     "Das Dateiformat von " + quoted(file_name) + " wird nicht unterstützt."};
  }
  // A PDF with blank pages passes even if no page has text, because the caller learns of them
  // through blank_pages. A PDF with no pages at all is refused, as is any other format without
  // text.
  if (result.blank_pages.empty() && !hasText(result.pages)) {
    return Failure{ErrorKind::InvalidData,
                   "In " + quoted(file_name) + " steht kein lesbarer Text."};
  }
  return result;
}

}  // namespace sorterra
