#include "assets/resolve_asset.hpp"

#include <array>

#include "assets/mime_type.hpp"
#include "assets/stored_body.hpp"
#include "core/utf8.hpp"

namespace orvalen {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentDecode(std::string_view path) {
  std::string bytes;
  bytes.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size()) {
      const int hi = hexValue(path[i + 1]);
      const int lo = hexValue(path[i + 2]);
      if (hi >= 0 && lo >= 0) {
        bytes.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    bytes.push_back(path[i]);
  }
  return toValidUtf8(bytes);
}

// "/" and "\" separate parts; empty and "." parts go; ".." stays, because only exact
// table keys are ever served and none of them climbs.
std::string tableKey(std::string_view name) {
  std::string key;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (!part.empty() && part != ".") {
      key += '/';
      key += part;
    }
    start = end + 1;
  }
  return key.empty() ? std::string("/") : key;
}

}  // namespace

Result<ResolvedAsset> resolveAsset(const EmbeddedAssetTable& table, std::string_view requestPath,
                                   std::string_view configuredPolicy,
                                   const NonceSource& nextNonce) {
  std::string name = percentDecode(requestPath);
  if (!name.empty() && name.back() == '/') name.pop_back();
  if (name.empty()) {
    name = "index.html";
  } else if (name.front() == '/') {
    name.erase(0, 1);
  }

  // The name itself first, then the fallbacks; keys are formed only when needed.
  const std::array<std::string_view, 4> suffixes{"", ".html", "/index.html", ""};
  for (std::size_t i = 0; i < suffixes.size(); ++i) {
    const std::string key =
        i + 1 < suffixes.size() ? tableKey(name + std::string(suffixes[i])) : "/index.html";
    const AssetEntry* entry = table.find(key);
    if (entry == nullptr) continue;
    std::optional<std::string> body = expandStoredBody(entry->storedBody, entry->expandedSize);
    if (!body) continue;

    ResolvedAsset asset;
    // The type of the entry served, never of the name asked for: a fallback page is
    // HTML whatever name led to it, and every HTML answer carries the page policy.
    asset.mimeType = mimeTypeFor(key, *body);
    if (asset.mimeType == "text/html") {
      if (const auto known = table.servedPages().find(entry, configuredPolicy)) {
        if (!known->validUtf8) makeValidUtf8(*body);
        asset.body = std::move(*body);
        asset.policy = known->policy;
        return asset;
      }
      const bool validUtf8 = makeValidUtf8(*body);
      ServedPage page = ORVALEN_TRY(buildPagePolicy(std::move(*body), configuredPolicy,
                                                    table.globalScriptHashes(),
                                                    entry->pageScriptHashes, nextNonce));
      // A page with placeholders needs fresh nonces, and so all of this, every time.
      if (page.nonces == 0)
        table.servedPages().remember(entry, configuredPolicy, {validUtf8, page.policy});
      asset.body = std::move(page.html);
      asset.policy = std::move(page.policy);
    } else {
      asset.body = std::move(*body);
    }
    return asset;
  }
  return Failure{ErrorKind::NotFound, "nicht gefunden: " + std::string(requestPath)};
}

}  // namespace orvalen
