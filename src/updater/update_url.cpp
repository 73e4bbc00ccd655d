/*
 * Vets manifest addresses and turns their templates into concrete ones; nothing here keeps state
 * between calls. usesHttps judges the scheme alone, so it works on text that still holds
 * placeholders. isValidUrl reads a finished address from left to right, narrowing it from scheme
 * to authority to host and port. fillPlaceholders builds a table of names and values and runs
 * replaceAll over the text once per name and spelling, with the version passed through
 * encodedVersion first.
 */
#include "updater/update_url.hpp"

#include <cctype>
#include <optional>
#include <utility>
#include <vector>

namespace orvalen {
namespace {

// `from` must not be empty. The search resumes behind the inserted text, so a value that contains
// its own placeholder is not expanded again and the loop ends.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The version goes into a URL: control characters and "+" (a space in query strings)
// are percent-encoded, everything else of a semantic version is safe as it is.
std::string encodedVersion(std::string_view version) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : version) {
    // Unsigned, because a plain char may be negative for bytes from 0x80 up: it would then count
    // as below 0x20 and give a wrong index into kHex. "+" is 0x2B and becomes "%2B".
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '+') {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    } else {
      encoded += c;
    }
  }
  return encoded;
}

}  // namespace

bool usesHttps(std::string_view url) {
  const std::size_t end = url.find("://");
  // "https" has five letters; this also refuses a text without "://", where the position is npos,
  // and keeps the index below in range.
  if (end != 5) return false;
  const std::string_view scheme = url.substr(0, end);
  static constexpr std::string_view kHttps = "https";
  for (std::size_t i = 0; i < kHttps.size(); ++i) {
    // Setting bit 0x20 lowers an ASCII capital: "H" (0x48) becomes "h" (0x68).
    if ((scheme[i] | 0x20) != kHttps[i]) return false;
  }
  return true;
}

bool isValidUrl(const std::string& url) {
  const auto isAlpha = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  // Blanks and control characters nowhere: they would split or bend a request line.
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass, so an unescaped "ü" in a path is accepted.
    if (byte <= 0x20 || byte == 0x7F) return false;
  }
  // scheme "://"
  const std::size_t colon = url.find("://");
  if (colon == 0 || colon == std::string::npos || !isAlpha(url[0])) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    const char c = url[i];
    if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  // authority: [userinfo "@"] host [":" port], up to the path, query or fragment
  const std::size_t start = colon + 3;
  // Without a path, query or fragment this is npos, and substr cuts the oversized length down to
  // the rest of the text.
  const std::size_t end = url.find_first_of("/?#", start);
  std::string_view authority = std::string_view(url).substr(start, end - start);
  // The last "@" counts, so the host is what follows all of the userinfo.
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  // Unset means no colon at all; set but empty means a colon with nothing behind it, which is
  // refused.
  std::optional<std::string_view> port;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    // At least two characters must stand between the brackets: "[::]" closes at 3, "[]" at 1.
    if (close == std::string_view::npos || close < 3) return false;
    for (const char c : authority.substr(1, close - 1)) {
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    }
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return false;
    if (!rest.empty()) port = rest.substr(1);
  } else {
    std::string_view host = authority;
    if (const std::size_t portColon = authority.rfind(':'); portColon != std::string_view::npos) {
      host = authority.substr(0, portColon);
      port = authority.substr(portColon + 1);
    }
    if (host.empty() || host.find_first_of("[]") != std::string_view::npos) return false;
  }
  if (!port) return true;
  // Five digits at most keep std::stoul from overflowing; 65536 gets past here and fails the
  // comparison below.
  if (port->empty() || port->size() > 5) return false;
  for (const char c : *port) {
    if (!isDigit(c)) return false;
  }
  return std::stoul(std::string(*port)) <= 65535;
}

std::string fillPlaceholders(std::string_view endpoint, const UpdateIdentity& identity,
                             const std::optional<std::string>& target) {
  // Only the version is encoded; the other values go in as they stand.
  const std::vector<std::pair<std::string_view, std::string>> values = {
      {"current_version", encodedVersion(identity.currentVersion)},
      {"target", target.value_or(identity.os)},
      {"arch", identity.arch},
      {"bundle_type", identity.packageKind.empty() ? "unknown" : identity.packageKind},
  };
  std::string url(endpoint);
  for (const auto& [name, value] : values) {
    url = replaceAll(std::move(url), "%7B%7B" + std::string(name) + "%7D%7D", value);
  }
  // Each pass works on the result of the one before, so the order shows when a value holds a
  // placeholder itself: a target of "{{arch}}" ends up as the architecture.
  for (const auto& [name, value] : values) {
    url = replaceAll(std::move(url), "{{" + std::string(name) + "}}", value);
  }
  return url;
}

}  // namespace orvalen
