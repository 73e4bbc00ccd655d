#include "http/head_framing.hpp"

#include <algorithm>

namespace sorterra {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// More digits than any body sorterra-dev takes, far from an overflow.
constexpr std::size_t kMaxLengthDigits = 15;

bool isTokenChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool equalsLower(std::string_view name, std::string_view lower) {
  return name.size() == lower.size() &&
         std::equal(name.begin(), name.end(), lower.begin(), [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
         });
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

Refusal malformed() {
  return Refusal{"Die Kopfzeilen der Anfrage sind fehlerhaft."};
}

}  // namespace

std::optional<std::size_t> headEnd(std::string_view bytes) {
  const std::size_t blank = bytes.find("\r\n\r\n");
  if (blank == std::string_view::npos) return std::nullopt;
  return blank + 4;
}

std::optional<Refusal> framingRefusal(std::string_view head) {
  // Line ends other than CR LF are read differently by different readers.
  for (std::size_t i = 0; i < head.size(); ++i) {
    const char c = head[i];
    if (c == '\0' || (c == '\r' && (i + 1 == head.size() || head[i + 1] != '\n')) ||
        (c == '\n' && (i == 0 || head[i - 1] != '\r'))) {
      return malformed();
    }
  }
  std::size_t lengths = 0;
  std::size_t pos = head.find(kLineEnd);
  if (pos == std::string_view::npos) return malformed();
  pos += kLineEnd.size();  // past the request line, which the server reads itself
  while (pos < head.size()) {
    const std::size_t end = head.find(kLineEnd, pos);
    const std::string_view line = head.substr(pos, end - pos);
    pos = end + kLineEnd.size();
    if (line.empty()) break;  // the blank line that ends the head
    const std::size_t colon = line.find(':');
    const std::string_view name = line.substr(0, colon);
    if (colon == std::string_view::npos || name.empty() ||
        !std::all_of(name.begin(), name.end(), isTokenChar)) {
      return malformed();
    }
    if (equalsLower(name, "transfer-encoding")) {
      // A body without a length could only be bounded while it is read; every client
      // of sorterra-dev sends the length.
      return Refusal{
          "sorterra-dev braucht die Länge des Anfrageinhalts (Content-Length); "
          "in Teilen gesendete Anfragen nimmt es nicht an.",
          411};
    }
    if (equalsLower(name, "content-length")) {
      const std::string_view value = trimBlanks(line.substr(colon + 1));
      if (++lengths > 1 || value.empty() || value.size() > kMaxLengthDigits ||
          !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return Refusal{"Die Längenangabe der Anfrage (Content-Length) ist ungültig."};
      }
    }
  }
  return std::nullopt;
}

}  // namespace sorterra
