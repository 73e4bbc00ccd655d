#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "sources/file_stamp.hpp"

namespace orvalen {

// How far a watched folder is followed: a folder of a few thousand documents is
// watched whole, a home folder or a disk is not walked to its end.
struct ScanLimits {
  int depth = 6;                         // levels of folders below the watched one
  std::size_t entries = 20000;           // names looked at in all
  std::size_t folders = 1000;            // folders watched, the watched one included
  std::uint64_t fileBytes = 2ull << 30;  // larger files are counted, not offered
};

struct ScannedFile {
  std::filesystem::path path;
  std::string relative;  // below the watched folder, "/"-separated
  FileStamp stamp;
};

// What a look into a watched folder found.
struct FolderScan {
  enum class State { Found, Missing, Unreadable };
  State state = State::Missing;
  std::string problem;  // German, when Unreadable
  // The files the ingest takes, shallower ones first: no links, nothing hidden or
  // temporary, none above the size limit.
  std::vector<ScannedFile> files;
  // The watched folder, then the folders below it that were looked into.
  std::vector<std::filesystem::path> folders;
  std::size_t tooLarge = 0;  // files left out for their size
  bool incomplete = false;   // a limit of entries, folders or depth left some out
};

FolderScan scanFolder(const std::filesystem::path& root, const ScanLimits& limits = {});

}  // namespace orvalen
