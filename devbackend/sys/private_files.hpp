#pragma once

#include <filesystem>

#include "core/result.hpp"

namespace sorterra {

// The knowledge base and the token are the user's alone on a machine shared with
// others: folders 0700, files 0600. Failures say in German what could not be done.

// Creates `dir` and each missing parent with mode 0700. An existing folder of this user
// is narrowed to 0700, unless it is a shared one with the sticky bit (/tmp).
orvalen::Status makePrivateDir(const std::filesystem::path& dir);

// Creates `file` empty with mode 0600 if it does not exist; an existing file of this
// user is narrowed to 0600.
orvalen::Status makePrivateFile(const std::filesystem::path& file);

// Narrows `file` to 0600 if it exists and belongs to this user; nothing otherwise.
orvalen::Status narrowToPrivate(const std::filesystem::path& file);

}  // namespace sorterra
