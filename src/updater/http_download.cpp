#include "updater/http_download.hpp"

#include <fstream>

#include "updater/signature_crypto.hpp"
#include "updater/updater_paths.hpp"

namespace orvalen {
namespace {

std::string tooLargeText(std::uint64_t maxBytes) {
  return "Das Update ist größer als " + std::to_string(maxBytes / (1024 * 1024)) +
         " MiB und wurde verworfen.";
}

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

Result<DownloadedFile> downloadToFile(const std::string& url, const HttpOptions& options,
                                      const ProgressSink& progress,
                                      const std::filesystem::path& file, std::uint64_t maxBytes) {
  using Answer = Result<DownloadedFile>;
  const auto failed = [](ErrorKind kind, const std::string& why) {
    return Answer::failure(kind, "Der Download des Updates ist fehlgeschlagen: " + why);
  };
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    return failed(ErrorKind::Io, "die Datei \"" + utf8Text(file) + "\" lässt sich nicht anlegen.");
  }
  signature_crypto::Blake2b512 hash;
  DownloadedFile received;
  bool started = false;
  std::optional<Failure> refused;  // the sink's own reason, said as it is
  const auto store = [&](const ResponseHead& head, std::string_view piece) -> Status {
    if (piece.empty()) return success();
    if (!started) {
      started = true;
      nlohmann::json length = nullptr;
      if (const auto header = head.header("Content-Length")) {
        if (const auto total = parseContentLength(*header)) length = *total;
      }
      // The server's word on the size is enough to stop before anything is written.
      if (length.is_number() && length.get<std::uint64_t>() > maxBytes) {
        refused = Failure{ErrorKind::TooLarge, tooLargeText(maxBytes)};
        return *refused;
      }
      progress({{"event", "Started"}, {"data", {{"contentLength", length}}}});
    }
    if (piece.size() > maxBytes - received.size) {
      refused = Failure{ErrorKind::TooLarge, tooLargeText(maxBytes)};
      return *refused;
    }
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    if (!out) {
      refused = Failure{ErrorKind::Io,
                        "Das Update lässt sich nicht in \"" + utf8Text(file) + "\" schreiben."};
      return *refused;
    }
    hash.update(piece);
    received.size += piece.size();
    progress({{"event", "Progress"}, {"data", {{"chunkLength", piece.size()}}}});
    return success();
  };
  const auto head = httpGet(url, options, store);
  if (refused) return std::move(*refused);
  if (!head) return failed(head.kind(), head.error());
  const long status = head.value().status;
  if (status < 200 || status > 299) {
    return Answer::failure(
        ErrorKind::Refused,
        "Der Download des Updates ist fehlgeschlagen (HTTP " + std::to_string(status) + ").");
  }
  out.close();
  if (!out) {
    return failed(ErrorKind::Io,
                  "die Datei \"" + utf8Text(file) + "\" lässt sich nicht schreiben.");
  }

  progress({{"event", "Finished"}});
  received.blake2b = hash.finish();
  return received;
}

}  // namespace orvalen
