#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace orvalen {

// What tells a file's version without reading it: its size and its time of change
// (milliseconds since 1970, as the page's File.lastModified counts).
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modified = 0;

  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the regular file at `path`, or nothing when there is none: missing, a
// folder, a link (not followed) or anything but a regular file.
std::optional<FileStamp> regularFileStamp(const std::filesystem::path& path);

// Milliseconds since 1970, now.
std::int64_t unixMillisecondsNow();

// A path as the UTF-8 text the host stores and the page reads, and back.
std::string pathText(const std::filesystem::path& path);
std::filesystem::path pathFromText(const std::string& text);

}  // namespace orvalen
