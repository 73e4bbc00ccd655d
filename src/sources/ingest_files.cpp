/*
 * Judges files by name alone, without touching the disk: one check accepts known extensions, the
 * other recognises hidden and temporary names.
 */
#include "sources/ingest_files.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace orvalen {
namespace {

// Entries are lower case and without the dot, as the lookup expects. The count must match the
// list: a larger one would add empty entries, and "notiz." with its empty extension would pass.
constexpr std::array<std::string_view, 34> kIngestible = {
    "pdf", "docx",  "pptx", "xlsx", "txt", "text", "md",   "markdown", "html",
    "htm", "xhtml", "csv",  "png",  "jpg", "jpeg", "tif",  "tiff",     "bmp",
    "gif", "webp",  "mp4",  "m4v",  "mov", "mkv",  "avi",  "webm",     "wmv",
    "mpg", "mpeg",  "mp3",  "wav",  "m4a", "ogg",  "flac",
};

constexpr std::array<std::string_view, 7> kTemporaryEndings = {
    ".part", ".partial", ".crdownload", ".download", ".tmp", ".swp", ".swx",
};

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  // The unsigned char keeps the bytes of UTF-8 letters from reaching tolower as negative values,
  // for which it is undefined.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

bool ingestibleName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // A dot in first place starts a hidden name, not an extension, so ".pdf" is refused like "pdf".
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string extension = lowerAscii(name.substr(dot + 1));
  return std::find(kIngestible.begin(), kIngestible.end(), extension) != kIngestible.end();
}

bool hiddenOrTemporaryName(std::string_view name) {
  // The test for empty comes first because front and back need at least one character.
  if (name.empty() || name.front() == '.' || name.starts_with("~$") || name.back() == '~') {
    return true;
  }
  if (name.front() == '#' && name.back() == '#') return true;
  const std::string lower = lowerAscii(name);
  return std::any_of(kTemporaryEndings.begin(), kTemporaryEndings.end(),
                     [&lower](std::string_view ending) { return lower.ends_with(ending); });
}

}  // namespace orvalen
