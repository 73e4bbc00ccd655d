#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

#include "core/json.hpp"
#include "core/result.hpp"

namespace orvalen {

// A store file far larger than this did not come from this program.
inline constexpr std::size_t kMaxStoreFileBytes = 16 * 1024 * 1024;

// The contents of a store file: its JSON object, or an empty object when the file is
// missing, larger than kMaxStoreFileBytes, not JSON, not an object or nested too deep
// (parseBoundedJson). A damaged file is not an error; the next save replaces it. A file
// that readPrivateFile refuses reads as empty too, and writing it is refused. A file that
// cannot be read is a failure: its settings are only out of reach, and nothing may be
// written over them.
Result<Json> readStoreFile(const std::filesystem::path& file);

// The text of a store file: two spaces of indentation, members in ascending byte order
// of their names (the order in which Json keeps them), characters outside ASCII as
// UTF-8, "{}" for an empty object, no newline at the end.
std::string storeFileText(const Json& contents);

// Writes `contents` as the store file, creating its folder when it is missing and
// replacing an existing file at once (see replacePrivateFile, which also says which
// files and folders it refuses).
Status writeStoreFile(const std::filesystem::path& file, const Json& contents);

// Removes the temporary files ("<name>.<random>.tmp", see replacePrivateFile) that writes of
// `file` killed part-way left beside it, once they are older than `olderThan`: a
// younger one may belong to a save of another running instance. Failures are ignored.
void removeLeftoverTemporaryFiles(const std::filesystem::path& file,
                                  std::chrono::seconds olderThan);

}  // namespace orvalen
