#pragma once

#include <cstddef>
#include <filesystem>

#include "core/json.hpp"
#include "core/result.hpp"

namespace orvalen {

// The file beside the review drafts that keeps the ingested files and the watched
// folders across restarts: {"files": [...], "folders": [...]}, private to the user.
inline constexpr std::size_t kMaxSourcesFileBytes = 32 * 1024 * 1024;

struct SourcesFileContents {
  Json files = Json::array();
  Json folders = Json::array();
};

// What the file holds; empty lists when it is missing, too large or damaged (the next
// save replaces it). Fails when it may not be read (platform/private_file.hpp): then
// nothing may be written there either.
Result<SourcesFileContents> readSourcesFile(const std::filesystem::path& file);

// Replaces the file at once (never half written), readable by the user alone, its
// folder created for the user alone when missing.
Status writeSourcesFile(const std::filesystem::path& file, const SourcesFileContents& contents);

}  // namespace orvalen
