// The request and response headers, the same whichever HTTP library carries them.
#include <algorithm>

#include "updater/http_get.hpp"

namespace orvalen {
namespace {

// Returns a view into `text`, without copying. CR and LF count as blanks because a header line
// arrives with its line ending still attached.
std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Whole seconds where the limit is whole seconds, else milliseconds.
std::string duration(std::chrono::milliseconds limit) {
  // 1000 ms reads "1 s", while 1500 ms stays "1500 ms", so no limit is rounded.
  if (limit.count() % 1000 == 0) return std::to_string(limit.count() / 1000) + " s";
  return std::to_string(limit.count()) + " ms";
}

}  // namespace

std::string connectDeadlineText(std::chrono::milliseconds limit) {
  return "keine Verbindung innerhalb von " + duration(limit);
}
std::string firstByteDeadlineText(std::chrono::milliseconds limit) {
  return "keine Antwort innerhalb von " + duration(limit);
}
std::string stallDeadlineText(std::chrono::milliseconds limit) {
  return "die Übertragung stockte länger als " + duration(limit);
}
std::string wholeDeadlineText(std::chrono::milliseconds limit) {
  return "die Anfrage dauerte länger als " + duration(limit);
}

std::optional<std::string> ResponseHead::header(std::string_view name) const {
  // The first match wins. A header that is there with an empty value gives an empty string, which
  // is not the same as none.
  for (const auto& [key, value] : headers) {
    if (sameHeaderName(key, name)) return value;
  }
  return std::nullopt;
}

bool sameHeaderName(std::string_view a, std::string_view b) {
  // The four-iterator form also compares the lengths, so "Accept" does not match
  // "Accept-Language". Only A to Z are folded, whatever the locale: 'A' is 65, and adding 32 gives
  // 'a'.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

bool isSendableHeader(const HttpHeader& header) {
  const auto& [name, value] = header;
  if (name.empty()) return false;
  // Bytes above 127 fail either way: as negative numbers where char is signed, as too large where
  // it is not. A ";" is refused because libcurl reads "Name;" as a header with an empty value.
  const bool nameOk = std::all_of(
      name.begin(), name.end(), [](char c) { return c > ' ' && c < 0x7F && c != ':' && c != ';'; });
  // A CR or LF would begin a new header line, and a NUL would cut the line short once it is passed
  // on as a C string. An empty value is allowed.
  const bool valueOk =
      value.find_first_of("\r\n", 0) == std::string::npos && value.find('\0') == std::string::npos;
  return nameOk && valueOk;
}

Result<std::vector<HttpHeader>> requestHeaders(const HttpOptions& options) {
  std::vector<HttpHeader> headers;
  bool hasAccept = false;
  for (const HttpHeader& header : options.headers) {
    // One bad header fails the whole request instead of being left out quietly.
    if (!isSendableHeader(header)) {
      return Result<std::vector<HttpHeader>>::failure(
          ErrorKind::InvalidArgument, "ungültiger Anfrage-Header \"" + header.first + "\"");
    }
    // The caller's Accept counts even when its value is empty, and then holds back the default.
    hasAccept = hasAccept || sameHeaderName(header.first, "Accept");
    headers.push_back(header);
  }
  if (!hasAccept && !options.accept.empty()) headers.emplace_back("Accept", options.accept);
  return headers;
}

std::optional<HttpHeader> parseHeaderLine(std::string_view line) {
  // Splits at the first colon, so later ones stay in the value: "Host: a:1" gives "Host" and
  // "a:1".
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  return HttpHeader(std::string(trimmed(line.substr(0, colon))),
                    std::string(trimmed(line.substr(colon + 1))));
}

}  // namespace orvalen
