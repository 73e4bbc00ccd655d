/*
 * Decides which FileFormat a file is treated as and maps formats to their short names.
 * detectFormat first looks up the lower-cased extension in a fixed table; a hit settles the matter
 * without opening the file. Otherwise the first bytes are read and sniffed: known signatures
 * first, then a test for text, then a search for HTML markers within that text. What passes none
 * of these steps is Unknown. Nothing is kept between calls.
 */
#include "extract/file_format.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <utility>

#include "text/utf8.hpp"

namespace sorterra {
namespace {

// The text test and the signatures see at most this much, so a large file is not read whole just
// to find its format.
constexpr std::size_t kSniffBytes = 8192;

// Keys are lower case and without the dot, because extensionOf delivers them that way and the
// comparison is exact. The array size must equal the number of entries: a larger one leaves
// entries with an empty key, which would match names without an extension.
constexpr std::array<std::pair<std::string_view, FileFormat>, 36> kByExtension = {{
    {"txt", FileFormat::Text},   {"text", FileFormat::Text},   {"log", FileFormat::Text},
    {"csv", FileFormat::Text},   {"md", FileFormat::Markdown}, {"markdown", FileFormat::Markdown},
    {"html", FileFormat::Html},  {"htm", FileFormat::Html},    {"xhtml", FileFormat::Html},
    {"pdf", FileFormat::Pdf},    {"docx", FileFormat::Word},   {"pptx", FileFormat::Slides},
    {"xlsx", FileFormat::Sheet}, {"png", FileFormat::Image},   {"jpg", FileFormat::Image},
    {"jpeg", FileFormat::Image}, {"tif", FileFormat::Image},   {"tiff", FileFormat::Image},
    {"bmp", FileFormat::Image},  {"gif", FileFormat::Image},   {"webp", FileFormat::Image},
    {"mp4", FileFormat::Video},  {"m4v", FileFormat::Video},   {"mov", FileFormat::Video},
    {"mkv", FileFormat::Video},  {"avi", FileFormat::Video},   {"webm", FileFormat::Video},
    {"wmv", FileFormat::Video},  {"mpg", FileFormat::Video},   {"mpeg", FileFormat::Video},
    {"mp3", FileFormat::Audio},  {"wav", FileFormat::Audio},   {"m4a", FileFormat::Audio},
    {"ogg", FileFormat::Audio},  {"flac", FileFormat::Audio},  {"aac", FileFormat::Audio},
}};

// Takes what follows the last dot: "Bericht.final.PDF" gives "pdf". A name without a dot and one
// ending in a dot both give an empty string, which matches no table entry and so leads to
// sniffing.
std::string extensionOf(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return {};
  return lowerUtf8(file_name.substr(dot + 1));
}

std::string firstBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes(kSniffBytes, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A shorter file fills just part of the buffer; without the cut its NUL padding would make
  // looksLikeText reject it. A file that cannot be opened ends up as an empty string here.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// Text has no NUL bytes; valid UTF-8 or mostly printable single bytes (Windows-1252).
bool looksLikeText(std::string_view bytes) {
  if (bytes.empty() || bytes.find('\0') != std::string_view::npos) return false;
  if (isValidUtf8(bytes)) return true;
  const auto controls = std::count_if(bytes.begin(), bytes.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\f';
  });
  // Less than one percent control characters, in integer arithmetic: 8192 bytes may hold 81 of
  // them (8100 < 8192) but not 82. With 100 bytes or fewer a single one is too many.
  return static_cast<std::size_t>(controls) * 100 < bytes.size();
}

FileFormat sniff(std::string_view bytes) {
  // Signatures come before the text test, since the start of a PDF can itself consist of printable
  // characters and would pass as text.
  if (bytes.starts_with("%PDF-")) return FileFormat::Pdf;
  if (bytes.starts_with("\x89PNG") || bytes.starts_with("\xFF\xD8\xFF") ||
      bytes.starts_with("GIF8") || bytes.starts_with("II*") || bytes.starts_with("MM\0*")) {
    return FileFormat::Image;
  }
  if (!looksLikeText(bytes)) return FileFormat::Unknown;
  // Lower-casing lets "!DOCTYPE HTML" match too, and searching the first 256 bytes instead of
  // comparing the start allows blanks or an XML declaration ahead of the marker.
  const std::string start = lowerUtf8(bytes.substr(0, 256));
  if (start.find("<!doctype html") != std::string::npos ||
      start.find("<html") != std::string::npos) {
    return FileFormat::Html;
  }
  return FileFormat::Text;
}

}  // namespace

// The name wins over the content: a PDF called "a.txt" is reported as Text, and the reader for
// text has to cope with it.
FileFormat detectFormat(std::string_view file_name, const std::filesystem::path& content) {
  const std::string extension = extensionOf(file_name);
  const auto known = std::find_if(kByExtension.begin(), kByExtension.end(),
                                  [&](const auto& entry) { return entry.first == extension; });
  if (known != kByExtension.end()) return known->second;
  return sniff(firstBytes(content));
}

std::string_view formatName(FileFormat format) {
  switch (format) {
    case FileFormat::Text:
      return "text";
    case FileFormat::Markdown:
      return "markdown";
    case FileFormat::Html:
      return "html";
    case FileFormat::Pdf:
      return "pdf";
    case FileFormat::Word:
      return "docx";
    case FileFormat::Slides:
      return "pptx";
    case FileFormat::Sheet:
      return "xlsx";
    case FileFormat::Image:
      return "bild";
    case FileFormat::Video:
      return "video";
    case FileFormat::Audio:
      return "audio";
    case FileFormat::Unknown:
      break;
  }
  // Reached for Unknown. The switch has no default, so a compiler can warn when a new enumerator
  // lacks its name.
  return "unbekannt";
}

}  // namespace sorterra
