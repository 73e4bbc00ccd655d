#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "sources/file_stamp.hpp"

namespace orvalen {

// How a file reached the ingest.
enum class FileOrigin {
  Drop,     // dropped onto the window from another program
  Chooser,  // chosen in the file chooser
  Watched,  // offered from a watched folder and taken by the user
};

std::string_view originName(FileOrigin origin);
std::optional<FileOrigin> originFromName(std::string_view name);

// One version of one file that was ingested on this machine: where it was, what it was
// (stamp and digest) and which units of the knowledge base came from it.
struct SourceFile {
  std::string id;  // 16 hex digits, made by the host
  std::filesystem::path path;
  FileStamp stamp;
  std::string digest;  // SHA-256 in hex; empty until it is computed
  FileOrigin origin = FileOrigin::Chooser;
  std::string folder;              // the watched folder it was taken from, or empty
  std::int64_t registered = 0;     // milliseconds since 1970
  std::vector<std::string> units;  // ids of the committed units that came from it

  std::string name() const;
};

Json sourceFileJson(const SourceFile& file);
// Nothing when the record is damaged (a member missing or of the wrong type).
std::optional<SourceFile> sourceFileFromJson(const Json& record);

}  // namespace orvalen
