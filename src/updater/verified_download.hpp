#pragma once

#include <string>

#include "core/result.hpp"
#include "updater/http_download.hpp"

namespace orvalen {

// Downloads the package (progress on `progress`), then checks its minisign signature
// (`signature`: base64 of the signature file) against `publicKey` (base64 of the key
// file). Answers the bytes only when the signature holds.
Result<std::string> downloadVerified(const std::string& url, const std::string& signature,
                                     const std::string& publicKey, const HttpOptions& options,
                                     const ProgressSink& progress);

}  // namespace orvalen
