#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "updater/http_get.hpp"

namespace orvalen {

// Receives the download's progress messages: {"event": "Started", "data":
// {"contentLength": n | null}}, {"event": "Progress", "data": {"chunkLength": n}} and
// {"event": "Finished"}.
using ProgressSink = std::function<void(const nlohmann::json& event)>;

// A Content-Length value: decimal digits with an optional leading "+"; anything else
// (or a number too large) gives no total.
std::optional<std::uint64_t> parseContentLength(std::string_view value);

// A package on disk, with what its signature is checked against.
struct DownloadedFile {
  std::uint64_t size = 0;
  std::array<std::uint8_t, 64> blake2b{};  // BLAKE2b-512 of its bytes
};

// Streams the body into the new file `file`, hashing it on its way, so that no package
// is ever held in memory; reports "Started" before the first piece, "Progress" after
// each and "Finished" at the end (only "Finished" for an empty body). A status outside
// 200 to 299 fails with a text that names it, with no events sent; a body (announced
// or received) above `maxBytes` fails as soon as that is known. The caller removes the
// file after a failure.
Result<DownloadedFile> downloadToFile(const std::string& url, const HttpOptions& options,
                                      const ProgressSink& progress,
                                      const std::filesystem::path& file, std::uint64_t maxBytes);

}  // namespace orvalen
