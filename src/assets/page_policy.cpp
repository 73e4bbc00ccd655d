#include "assets/page_policy.hpp"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace orvalen {
namespace {

struct Directive {
  std::string name;
  std::vector<std::string> sources;
};
using Policy = std::vector<Directive>;

std::vector<std::string> splitWhitespace(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\n') ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

Policy parsePolicy(std::string_view text) {
  Policy policy;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(';', start), text.size());
    std::vector<std::string> words = splitWhitespace(text.substr(start, end - start));
    if (!words.empty()) {
      Directive d{words.front(), {words.begin() + 1, words.end()}};
      policy.push_back(std::move(d));
    }
    start = end + 1;
  }
  return policy;
}

std::string writePolicy(const Policy& policy) {
  std::string out;
  out.reserve(1024);
  for (const Directive& d : policy) {
    if (!out.empty()) out += "; ";
    out += d.name;
    for (const std::string& s : d.sources) {
      out += ' ';
      out += s;
    }
  }
  return out;
}

Directive& directive(Policy& policy, std::string_view name) {
  for (Directive& d : policy) {
    if (d.name == name) return d;
  }
  policy.push_back(Directive{std::string(name), {}});
  return policy.back();
}

std::vector<std::uint64_t> fillPlaceholders(std::string& html, std::string_view placeholder,
                                            const NonceSource& nextNonce) {
  std::vector<std::uint64_t> nonces;
  std::size_t pos = 0;
  while ((pos = html.find(placeholder, pos)) != std::string::npos) {
    const std::uint64_t nonce = nextNonce();
    const std::string attribute = "nonce=\"" + std::to_string(nonce) + "\"";
    html.replace(pos, placeholder.size(), attribute);
    pos += attribute.size();
    nonces.push_back(nonce);
  }
  return nonces;
}

void extend(Policy& policy, std::string_view name, const std::vector<std::uint64_t>& nonces,
            std::span<const std::string_view> globalHashes,
            std::span<const std::string_view> pageHashes) {
  if (nonces.empty() && globalHashes.empty() && pageHashes.empty()) return;
  Directive& d = directive(policy, name);
  d.sources.reserve(d.sources.size() + 1 + nonces.size() + globalHashes.size() + pageHashes.size());
  if (std::find(d.sources.begin(), d.sources.end(), "'self'") == d.sources.end()) {
    d.sources.emplace_back("'self'");
  }
  for (std::uint64_t n : nonces) d.sources.push_back("'nonce-" + std::to_string(n) + "'");
  for (std::string_view h : globalHashes) d.sources.emplace_back(h);
  for (std::string_view h : pageHashes) d.sources.emplace_back(h);
}

}  // namespace

NonceSource secureNonceSource() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  return [] {
    std::uint64_t n = 0;
    randombytes_buf(&n, sizeof n);
    return n;
  };
}

ServedPage buildPagePolicy(std::string html, std::string_view configuredPolicy,
                           std::span<const std::string_view> globalScriptHashes,
                           std::span<const std::string_view> pageScriptHashes,
                           const NonceSource& nextNonce) {
  Policy policy = parsePolicy(configuredPolicy);
  const auto scriptNonces = fillPlaceholders(html, kScriptNoncePlaceholder, nextNonce);
  const auto styleNonces = fillPlaceholders(html, kStyleNoncePlaceholder, nextNonce);
  extend(policy, "script-src", scriptNonces, globalScriptHashes, pageScriptHashes);
  extend(policy, "style-src", styleNonces, {}, {});
  return ServedPage{std::move(html), writePolicy(policy)};
}

}  // namespace orvalen
