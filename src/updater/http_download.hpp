#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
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

// Downloads the whole body into memory, reporting "Started" before the first piece,
// "Progress" after each and "Finished" at the end (only "Finished" for an empty body).
// A status outside 200 to 299 fails with a text that names it, with no events sent.
Result<std::string> downloadPackage(const std::string& url, const HttpOptions& options,
                                    const ProgressSink& progress);

}  // namespace orvalen
