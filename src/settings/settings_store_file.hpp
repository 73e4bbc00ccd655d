#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "core/json.hpp"
#include "core/result.hpp"

namespace orvalen {

// The contents of a store file: its JSON object, or an empty object when the file is
// missing, unreadable, not JSON, not an object or nested too deep (parseBoundedJson).
// A damaged file is not an error; the next save replaces it.
Json readStoreFile(const std::filesystem::path& file);

// The text of a store file: two spaces of indentation, members in ascending byte order
// of their names (the order in which Json keeps them), characters outside ASCII as
// UTF-8, "{}" for an empty object, no newline at the end.
std::string storeFileText(const Json& contents);

// Writes `contents` as the store file, creating its folder when it is missing and
// replacing an existing file at once (see replaceFile).
Status writeStoreFile(const std::filesystem::path& file, const Json& contents);

// Removes the temporary files ("<name>.<random>.tmp", see replaceFile) that writes of
// `file` killed part-way left beside it, once they are older than `olderThan`: a
// younger one may belong to a save of another running instance. Failures are ignored.
void removeLeftoverTemporaryFiles(const std::filesystem::path& file,
                                  std::chrono::seconds olderThan);

}  // namespace orvalen
