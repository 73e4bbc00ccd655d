#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace orvalen {

// The files the application keeps for the user alone in its own folders (the settings,
// the review drafts, the kept conversations). Another user who could swap such a file,
// or the folder it lies in, could make the program read what they wrote or overwrite a
// file of their choice; so a file is used only when it is a regular file of the user's,
// not a link, and when its folder is a folder of the user's that others cannot write (on
// Linux also every folder above it belongs to the user or the system, and none lets
// everyone rename what it holds). Otherwise it is refused (ErrorKind::Refused) with a
// German notice that names the path, says what is wrong and how to mend it; nothing is
// read or written then. Nothing here waits on a pipe or a device in the file's place.
// (Files the user keeps elsewhere, such as exports, are written with replaceFile.)

// The contents of `file`, at most `maxBytes` of them: ErrorKind::NotFound when the file
// (or its folder) does not exist, TooLarge when it holds more, Io when it cannot be read.
Result<std::string> readPrivateFile(const std::filesystem::path& file, std::size_t maxBytes);

// Replaces `file` with `contents` so that readers see either the old or the new file,
// never a part of one, also after a power loss: the bytes go to a new temporary file
// beside it ("<name>.<random>.tmp", readable by the user alone), are flushed to the
// disk, and the temporary file is renamed over `file`. A missing folder is created for
// the user alone, with any missing folders above it. On failure the temporary file is
// removed and `file` stays as it was.
Status replacePrivateFile(const std::filesystem::path& file, std::string_view contents);

// Whether `name` is one of the temporary names that replacePrivateFile gives the file
// named `fileName` ("<fileName>.<letters and digits>.tmp"), as a write killed part-way
// leaves it behind.
inline bool isPrivateTemporaryOf(std::u8string_view name, std::u8string_view fileName) {
  constexpr std::u8string_view kSuffix = u8".tmp";
  if (name.size() <= fileName.size() + 1 + kSuffix.size()) return false;
  if (!name.starts_with(fileName) || name[fileName.size()] != u8'.' || !name.ends_with(kSuffix)) {
    return false;
  }
  const std::u8string_view random =
      name.substr(fileName.size() + 1, name.size() - fileName.size() - 1 - kSuffix.size());
  return random.size() <= 16 && std::all_of(random.begin(), random.end(), [](char8_t c) {
           return (c >= u8'0' && c <= u8'9') || (c >= u8'a' && c <= u8'z') ||
                  (c >= u8'A' && c <= u8'Z');
         });
}

}  // namespace orvalen
