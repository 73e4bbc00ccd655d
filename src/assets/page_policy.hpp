#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace orvalen {

// Attribute texts that a page marks an inline element with; each is replaced with a
// fresh random number whenever the page is served.
inline constexpr std::string_view kScriptNoncePlaceholder = "nonce=\"__ORVALEN_SCRIPT_NONCE__\"";
inline constexpr std::string_view kStyleNoncePlaceholder = "nonce=\"__ORVALEN_STYLE_NONCE__\"";

using NonceSource = std::function<Result<std::uint64_t>()>;

// Random 64-bit numbers from the system's secure generator, or its failure.
NonceSource secureNonceSource();

struct ServedPage {
  std::string html;
  std::string policy;
  // How many placeholders were filled: without any, the policy is the same every time.
  std::size_t nonces = 0;
};

// Fills the page's nonce placeholders and extends the configured policy by those
// nonces and the script hashes (global ones first, then the page's inline scripts).
// Fails when a nonce cannot be drawn: a page is never served with a placeholder left.
Result<ServedPage> buildPagePolicy(std::string html, std::string_view configuredPolicy,
                                   std::span<const std::string_view> globalScriptHashes,
                                   std::span<const std::string_view> pageScriptHashes,
                                   const NonceSource& nextNonce);

}  // namespace orvalen
