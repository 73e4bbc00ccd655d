// Request paths as the web view hands them to the scheme handler, answered from the
// page that ships in the executable with the policy the host configures.
#include <cstdint>
#include <string>

#include "app/application_config.hpp"
#include "assets/resolve_asset.hpp"
#include "fuzz_check.hpp"

using orvalen::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string policy = orvalen::applicationConfig(false).contentSecurityPolicy;
  std::uint64_t issued = 0;
  const orvalen::NonceSource nonces = [&issued] { return ++issued; };

  const auto resolved = orvalen::resolveAsset(orvalen::shippedAssetTable(),
                                              orvalen::fuzz::asText(data, size), policy, nonces);
  // Unknown paths end at the start page, so every request gets an answer.
  check(resolved.ok(), "a path without an answer");
  const orvalen::ResolvedAsset* asset = &resolved.value();
  check(!asset->mimeType.empty(), "an answer without a MIME type");
  check(asset->policy.has_value() == (asset->mimeType == "text/html"),
        "an HTML answer without the page policy, or a policy on something else");
  if (asset->policy) {
    check(asset->body.find(orvalen::kScriptNoncePlaceholder) == std::string::npos &&
              asset->body.find(orvalen::kStyleNoncePlaceholder) == std::string::npos,
          "a nonce placeholder left in a served page");
    check(asset->policy->find("script-src 'self'") != std::string::npos,
          "a served page whose policy lost script-src 'self'");
  }
  return 0;
}
