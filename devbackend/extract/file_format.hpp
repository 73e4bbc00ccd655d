#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sorterra {

enum class FileFormat {
  Text,
  Markdown,
  Html,
  Pdf,
  Word,
  Slides,
  Sheet,
  Image,
  Video,
  Audio,
  Unknown
};

// The format by the file's name, and where the name says nothing, by its first bytes.
FileFormat detectFormat(std::string_view file_name, const std::filesystem::path& content);

// Lower-case name of the format for the source record ("pdf", "docx", "bild").
std::string_view formatName(FileFormat format);

}  // namespace sorterra
