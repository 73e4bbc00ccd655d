/*
 * Chooses a MIME type for a file of the page, from its bytes first and its name second. The
 * content is compared with a table of signatures; when none fits, the suffix is looked up, and a
 * missing or unknown suffix gives text/html. Names ending in ".svg" go straight to the suffix.
 */
#include "assets/mime_type.hpp"

#include <array>
#include <optional>

namespace orvalen {
namespace {

// The type applies when the magic bytes stand exactly at this offset from the start of the
// content.
struct Signature {
  std::size_t offset;
  std::string_view magic;
  std::string_view type;
};

using namespace std::string_view_literals;

// Signatures of the formats a page build can ship (images, audio, video, archives,
// fonts, documents).
constexpr std::array kSignatures{
    Signature{0, "\x89PNG\r\n\x1A\n"sv, "image/png"sv},
    Signature{0, "\xFF\xD8\xFF"sv, "image/jpeg"sv},
    Signature{0, "GIF87a"sv, "image/gif"sv},
    Signature{0, "GIF89a"sv, "image/gif"sv},
    Signature{8, "WEBP"sv, "image/webp"sv},
    Signature{0, "\x00\x00\x01\x00"sv, "image/vnd.microsoft.icon"sv},
    Signature{0, "BM"sv, "image/bmp"sv},
    Signature{4, "ftypavif"sv, "image/avif"sv},
    Signature{0, "%PDF-"sv, "application/pdf"sv},
    Signature{0, "PK\x03\x04"sv, "application/zip"sv},
    Signature{0, "\x1F\x8B"sv, "application/gzip"sv},
    Signature{0, "7z\xBC\xAF\x27\x1C"sv, "application/x-7z-compressed"sv},
    Signature{0, "wOFF"sv, "font/woff"sv},
    Signature{0, "wOF2"sv, "font/woff2"sv},
    Signature{0, "\x00\x01\x00\x00\x00"sv, "font/ttf"sv},
    Signature{0, "OTTO"sv, "font/otf"sv},
    Signature{0, "ID3"sv, "audio/mpeg"sv},
    Signature{0, "OggS"sv, "audio/ogg"sv},
    Signature{0, "fLaC"sv, "audio/x-flac"sv},
    Signature{8, "WAVE"sv, "audio/x-wav"sv},
    Signature{4, "ftyp"sv, "video/mp4"sv},
    Signature{0, "\x1A\x45\xDF\xA3"sv, "video/webm"sv},
    Signature{0, "\x00\x61\x73\x6D"sv, "application/wasm"sv},
};

// The first match wins, so the table's order counts: "ftypavif" stands before the shorter "ftyp",
// which would otherwise claim AVIF images as video/mp4.
std::optional<std::string_view> sniff(std::string_view content) {
  for (const Signature& s : kSignatures) {
    // The length is tested first because substr throws when the offset lies beyond the end, as
    // with an empty file and offset 8.
    if (content.size() >= s.offset + s.magic.size() &&
        content.substr(s.offset, s.magic.size()) == s.magic) {
      // WEBP and WAVE sit inside a RIFF container.
      if (s.offset == 8 && content.substr(0, 4) != "RIFF") continue;
      return s.type;
    }
  }
  return std::nullopt;
}

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string_view bySuffix(std::string_view name) {
  // The last dot counts, so "app.min.js" gives "js". The comparison below is case-sensitive:
  // "APP.JS" finds no row and ends as text/html.
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return "text/html";
  const std::string_view suffix = name.substr(dot + 1);
  struct Row {
    std::string_view suffix, type;
  };
  static constexpr std::array kTable{
      Row{"js", "text/javascript"},
      Row{"mjs", "text/javascript"},
      Row{"css", "text/css"},
      Row{"less", "text/css"},
      Row{"sass", "text/css"},
      Row{"styl", "text/css"},
      Row{"html", "text/html"},
      Row{"csv", "text/csv"},
      Row{"ico", "image/vnd.microsoft.icon"},
      Row{"json", "application/json"},
      Row{"jsonld", "application/ld+json"},
      Row{"mp4", "video/mp4"},
      Row{"rtf", "application/rtf"},
      Row{"svg", "image/svg+xml"},
      Row{"txt", "text/plain"},
      Row{"bin", "application/octet-stream"},
  };
  for (const Row& row : kTable) {
    if (row.suffix == suffix) return row.type;
  }
  return "text/html";
}

}  // namespace

std::string mimeTypeFor(std::string_view requestedName, std::string_view content) {
  // SVG is XML text and has no signature in the table, so its name decides.
  if (!endsWith(requestedName, ".svg")) {
    // Content outranks the name here: PNG bytes under the name "logo.txt" are answered as
    // image/png.
    if (const auto sniffed = sniff(content); sniffed && *sniffed != "text/plain") {
      return std::string(*sniffed);
    }
  }
  return std::string(bySuffix(requestedName));
}

}  // namespace orvalen
