#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "updater/zip_reader.hpp"

namespace orvalen {

// Extracts every entry of the ZIP archive `archive` into the existing folder `folder`.
// The names are checked first, so that an archive with any entry that would land
// outside the folder (an absolute name, a drive letter, a ".." component, a ":"), that
// Windows would take for a device ("CON", "nul.txt") or that is a symbolic link is
// refused whole and nothing of it is written. Read with the platform's reader: libzip
// on Linux, zlib on Windows.
Status extractZip(std::string_view archive, const std::filesystem::path& folder);

// The same with the reader that `open` makes.
Status extractZip(std::string_view archive, const std::filesystem::path& folder, ZipOpener open);

// The first entry of `folder`, in the order the file system lists them, that is a
// regular file with one of `extensions` (without the dot, letter case as given).
std::optional<std::filesystem::path> findInstaller(const std::filesystem::path& folder,
                                                   const std::vector<std::string>& extensions);

}  // namespace orvalen
