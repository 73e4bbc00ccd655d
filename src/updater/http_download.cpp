/*
 * Fetches a package into memory and reports progress as JSON events. The first non-empty piece
 * triggers "Started", each such piece gives a "Progress", and "Finished" follows only after a 2xx
 * status. An empty body therefore yields "Finished" alone.
 */
#include "updater/http_download.hpp"

#include <algorithm>

namespace orvalen {
namespace {

// Limits only the memory reserved up front; a larger body still grows by appending.
constexpr std::uint64_t kMaxReserve = 256u * 1024 * 1024;

}  // namespace

std::optional<std::uint64_t> parseContentLength(std::string_view value) {
  if (value.starts_with('+')) value.remove_prefix(1);
  if (value.empty()) return std::nullopt;
  std::uint64_t total = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, as the product could wrap. With total 1844674407370955161 a final
    // 5 gives exactly UINT64_MAX and passes, while a 6 is refused.
    if (total > (UINT64_MAX - digit) / 10) return std::nullopt;
    total = total * 10 + digit;
  }
  return total;
}

Result<std::string> downloadPackage(const std::string& url, const HttpOptions& options,
                                    const ProgressSink& progress) {
  std::string bytes;
  bool started = false;
  const auto collect = [&](const ResponseHead& head, std::string_view piece) {
    if (piece.empty()) return;
    if (!started) {
      started = true;
      // Stays null when the header is missing or unreadable, which does not fail the download.
      nlohmann::json length = nullptr;
      if (const auto header = head.header("Content-Length")) {
        if (const auto total = parseContentLength(*header)) {
          length = *total;
          // Room for the announced size, within reason: the header is the server's word.
          bytes.reserve(static_cast<std::size_t>(std::min(*total, kMaxReserve)));
        }
      }
      progress({{"event", "Started"}, {"data", {{"contentLength", length}}}});
    }
    bytes.append(piece);
    progress({{"event", "Progress"}, {"data", {{"chunkLength", piece.size()}}}});
  };
  const auto head = httpGet(url, options, collect);
  if (!head) {
    return Result<std::string>::failure("Der Download des Updates ist fehlgeschlagen: " +
                                        head.error());
  }
  // An answer with an error status still counts as a completed httpGet, so it is sorted out here
  // and its collected bytes are dropped.
  const long status = head.value().status;
  if (status < 200 || status > 299) {
    return Result<std::string>::failure("Der Download des Updates ist fehlgeschlagen (HTTP " +
                                        std::to_string(status) + ").");
  }
  progress({{"event", "Finished"}});
  return bytes;
}

}  // namespace orvalen
