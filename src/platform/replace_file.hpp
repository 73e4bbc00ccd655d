#pragma once

#include <filesystem>
#include <string_view>

#include "core/result.hpp"

namespace orvalen {

// Replaces the file `target` with `contents` so that readers see either the old or the
// new file, never a part of one, also after a power loss: the bytes go to a new
// temporary file beside the target ("<name>.<random>.tmp"), are flushed to the disk and
// the temporary file is renamed over the target. On failure the temporary file is
// removed and the target stays as it was. The target's folder must exist. A link in the
// target's place is replaced, never written through. For files the user keeps (an
// export in the download folder); the program's own files go through replacePrivateFile.
Status replaceFile(const std::filesystem::path& target, std::string_view contents);

}  // namespace orvalen
