#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "assets/asset_table.hpp"
#include "assets/page_policy.hpp"

namespace orvalen {

struct ResolvedAsset {
  std::string body;
  std::string mimeType;
  // Set for HTML answers: the Content-Security-Policy to send with the page.
  std::optional<std::string> policy;
};

// Answers one request of the web view for a path of the application origin. Fails
// NotFound when not even the fallbacks (".html", "/index.html", "index.html") match, and
// with the nonce source's failure when a page cannot be given its nonces.
Result<ResolvedAsset> resolveAsset(const EmbeddedAssetTable& table, std::string_view requestPath,
                                   std::string_view configuredPolicy, const NonceSource& nextNonce);

}  // namespace orvalen
