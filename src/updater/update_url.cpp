#include "updater/update_url.hpp"

#include <curl/curl.h>

#include <memory>
#include <utility>
#include <vector>

namespace orvalen {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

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
  if (end != 5) return false;
  const std::string_view scheme = url.substr(0, end);
  static constexpr std::string_view kHttps = "https";
  for (std::size_t i = 0; i < kHttps.size(); ++i) {
    if ((scheme[i] | 0x20) != kHttps[i]) return false;
  }
  return true;
}

bool isValidUrl(const std::string& url) {
  const std::unique_ptr<CURLU, UrlDeleter> handle(curl_url());
  return handle && curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
}

std::string fillPlaceholders(std::string_view endpoint, const UpdateIdentity& identity,
                             const std::optional<std::string>& target) {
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
  for (const auto& [name, value] : values) {
    url = replaceAll(std::move(url), "{{" + std::string(name) + "}}", value);
  }
  return url;
}

}  // namespace orvalen
