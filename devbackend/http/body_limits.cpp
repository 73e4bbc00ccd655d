#include "http/body_limits.hpp"

#include <charconv>

namespace sorterra {
namespace {

constexpr std::uint64_t kMebibyte = 1ULL << 20;

bool carriesBody(const std::string& method) {
  return method == "POST" || method == "PUT" || method == "PATCH";
}

}  // namespace

std::optional<Refusal> bodyRefusal(const httplib::Request& request, std::uint64_t limit,
                                   const char* what) {
  // A body up to the end of the connection could only be bounded while it is read;
  // every client of sorterra-dev sends the length. (A chunked one, or one with two
  // lengths, was refused with its head already.)
  if (!request.has_header("Content-Length") && carriesBody(request.method)) {
    return Refusal{
        "sorterra-dev braucht die Länge des Anfrageinhalts (Content-Length); "
        "in Teilen gesendete Anfragen nimmt es nicht an.",
        411};
  }
  if (!request.has_header("Content-Length")) return std::nullopt;
  const std::string text = request.get_header_value("Content-Length");
  std::uint64_t length = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
  if (error != std::errc() || end != text.data() + text.size()) {
    return Refusal{"Die Längenangabe der Anfrage (Content-Length) ist ungültig."};
  }
  if (length > limit) {
    return Refusal{"Die Anfrage ist zu groß: sorterra-dev nimmt " + std::string(what) + " bis " +
                       std::to_string(limit / kMebibyte) + " MiB an.",
                   413};
  }
  return std::nullopt;
}

}  // namespace sorterra
