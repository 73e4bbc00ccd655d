#include "assets/page_policy.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "platform/secure_random.hpp"

namespace orvalen {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// What one directive gains: 'self' when it lacks it, then these sources in order.
struct Extension {
  std::string_view name;
  std::vector<std::string> nonceSources;
  std::span<const std::string_view> globalHashes;
  std::span<const std::string_view> pageHashes;
  bool applied = false;

  bool wanted() const {
    return !nonceSources.empty() || !globalHashes.empty() || !pageHashes.empty();
  }
  void appendTo(std::string& out, bool hasSelf) {
    applied = true;
    if (!hasSelf) out += " 'self'";
    for (const std::string& nonce : nonceSources) (out += ' ') += nonce;
    for (std::string_view hash : globalHashes) (out += ' ') += hash;
    for (std::string_view hash : pageHashes) (out += ' ') += hash;
  }
};

Result<std::vector<std::string>> fillPlaceholders(std::string& html, std::string_view placeholder,
                                                  const NonceSource& nextNonce) {
  // Looked for by the part after `nonce="`, skipping ahead by its length where it
  // cannot start: no single character is rare in a page of class names and German text.
  constexpr std::string_view kAttribute = "nonce=\"";
  const std::string_view token = placeholder.substr(kAttribute.size());
  const std::boyer_moore_horspool_searcher searcher(token.begin(), token.end());
  const auto find = [&](std::size_t from) {
    const auto found =
        std::search(html.begin() + static_cast<std::ptrdiff_t>(from), html.end(), searcher);
    return found == html.end() ? std::string::npos : static_cast<std::size_t>(found - html.begin());
  };
  std::vector<std::string> sources;
  std::size_t pos = kAttribute.size();
  while (pos <= html.size() && (pos = find(pos)) != std::string::npos) {
    if (std::string_view(html).substr(pos - kAttribute.size(), kAttribute.size()) != kAttribute) {
      pos += token.size();
      continue;
    }
    const std::string nonce = std::to_string(ORVALEN_TRY(nextNonce()));
    html.replace(pos, token.size(), nonce + "\"");
    pos += nonce.size() + 1;
    sources.push_back("'nonce-" + nonce + "'");
  }
  return sources;
}

// The configured policy with its blanks normalised ("name source source; name ..."),
// each extension appended to the first directive of its name, or added at the end.
// Works on the text itself: the page is served often, the policy rarely changes.
std::string extendPolicy(std::string_view text, std::span<Extension> extensions) {
  std::string out;
  out.reserve(text.size() + 512);
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(';', start), text.size());
    const std::string_view directive = text.substr(start, end - start);
    start = end + 1;
    Extension* extension = nullptr;
    bool hasSelf = false;
    bool first = true;
    std::size_t i = 0;
    while (true) {
      while (i < directive.size() && isBlank(directive[i])) ++i;
      if (i == directive.size()) break;
      std::size_t wordEnd = i;
      while (wordEnd < directive.size() && !isBlank(directive[wordEnd])) ++wordEnd;
      const std::string_view word = directive.substr(i, wordEnd - i);
      if (first) {
        if (!out.empty()) out += "; ";
        for (Extension& candidate : extensions) {
          if (candidate.name == word && !candidate.applied && candidate.wanted()) {
            extension = &candidate;
          }
        }
        first = false;
      } else {
        out += ' ';
        hasSelf = hasSelf || word == "'self'";
      }
      out += word;
      i = wordEnd;
    }
    if (extension != nullptr) extension->appendTo(out, hasSelf);
  }
  for (Extension& extension : extensions) {
    if (extension.applied || !extension.wanted()) continue;
    if (!out.empty()) out += "; ";
    out += extension.name;
    extension.appendTo(out, false);
  }
  return out;
}

}  // namespace

// Nonces are drawn from the system in batches: one system call per page served
// would cost more than building the rest of the answer.
NonceSource secureNonceSource() {
  return []() -> Result<std::uint64_t> {
    thread_local std::array<std::uint64_t, 64> pool{};
    thread_local std::size_t next = pool.size();
    if (next == pool.size()) {
      ORVALEN_TRY(
          secureRandomBytes(std::span(reinterpret_cast<std::uint8_t*>(pool.data()), sizeof pool)));
      next = 0;
    }
    const std::uint64_t nonce = pool[next];
    pool[next++] = 0;  // a nonce is handed out once
    return nonce;
  };
}

Result<ServedPage> buildPagePolicy(std::string html, std::string_view configuredPolicy,
                                   std::span<const std::string_view> globalScriptHashes,
                                   std::span<const std::string_view> pageScriptHashes,
                                   const NonceSource& nextNonce) {
  std::array<Extension, 2> extensions{
      Extension{"script-src",
                ORVALEN_TRY(fillPlaceholders(html, kScriptNoncePlaceholder, nextNonce)),
                globalScriptHashes, pageScriptHashes},
      Extension{"style-src",
                ORVALEN_TRY(fillPlaceholders(html, kStyleNoncePlaceholder, nextNonce)),
                {},
                {}},
  };
  const std::size_t nonces = extensions[0].nonceSources.size() + extensions[1].nonceSources.size();
  std::string policy = extendPolicy(configuredPolicy, extensions);
  return ServedPage{std::move(html), std::move(policy), nonces};
}

}  // namespace orvalen
