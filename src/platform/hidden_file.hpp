#pragma once

#include <filesystem>

namespace orvalen {

// Whether the system marks the file or folder as hidden, apart from its name: Windows'
// hidden and system attributes. POSIX has no such mark (a leading "." is a matter of
// the name, which callers judge themselves).
bool hiddenBySystem(const std::filesystem::path& entry);

}  // namespace orvalen
