#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace orvalen {

// The file name a download is saved under: the last part of what the page or server
// suggested, never a path; "download" when nothing usable is left.
std::string safeDownloadName(std::string_view suggested);

// `folder/name`, or the first of "stem (1).ext", "stem (2).ext", … that `exists`
// does not report.
std::filesystem::path freeDownloadPath(
    const std::filesystem::path& folder, const std::string& name,
    const std::function<bool(const std::filesystem::path&)>& exists);

}  // namespace orvalen
