/*
 * Gathers each download's bytes in memory under a number and writes the file in one go when it is
 * finished. The page calls begin, then append for each piece in order, then finish or cancel. The
 * mutex is held just for the shared map, counter and last folder; decoding, disk work and the two
 * callbacks run outside it, so a slow write does not hold up a begin.
 */
#include "downloads/saved_downloads.hpp"

#include <system_error>
#include <utility>

#include "core/base64_decode.hpp"
#include "downloads/download_names.hpp"
#include "platform/replace_file.hpp"

namespace orvalen {
namespace {

// Goes through UTF-8 because path.string() would use the code page on Windows, and the JSON
// answers need UTF-8.
std::string pathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

SavedDownloads::SavedDownloads(FindFolder folder, OpenAddress open)
    : findFolder_(std::move(folder)), open_(std::move(open)) {}

// The caller must hold mutex_ already and keep it while using the iterator. Locking here again
// would be undefined, as std::mutex is not recursive.
Result<std::map<std::uint64_t, SavedDownloads::Pending>::iterator> SavedDownloads::pending(
    std::uint64_t download) {
  const auto found = pending_.find(download);
  if (found == pending_.end()) {
    return Failure{ErrorKind::NotFound, "Dieser Download ist nicht (mehr) offen."};
  }
  return found;
}

Result<Json> SavedDownloads::begin(const std::string& name) {
  const std::lock_guard lock(mutex_);
  if (pending_.size() >= kMaxOpen) {
    return Result<Json>::failure(ErrorKind::TooLarge, "Zu viele Downloads zugleich offen.");
  }
  // Numbers are not reused, so a late piece for a finished download gets NotFound instead of
  // landing in another file.
  const std::uint64_t download = next_++;
  pending_.emplace(download, Pending{safeDownloadName(name), {}});
  return Json{{"download", download}};
}

Result<Json> SavedDownloads::append(std::uint64_t download, const std::string& base64) {
  // Decoded before the lock is taken. A piece that fails here leaves the download open, with its
  // earlier bytes unchanged.
  std::optional<std::string> bytes = decodeStrictBase64(base64);
  if (!bytes) {
    return Result<Json>::failure(ErrorKind::InvalidArgument, "Die Daten sind kein Base64.");
  }
  const std::lock_guard lock(mutex_);
  const auto found = ORVALEN_TRY(pending(download));
  // Exactly kMaxBytes still fits. One byte more drops the whole download, which frees its memory
  // and its place among the kMaxOpen.
  if (found->second.bytes.size() + bytes->size() > kMaxBytes) {
    pending_.erase(found);
    return Result<Json>::failure(ErrorKind::TooLarge,
                                 "Die Datei ist zu groß zum Speichern (über 512 MB).");
  }
  found->second.bytes += *bytes;
  return Json(nullptr);
}

Result<Json> SavedDownloads::finish(std::uint64_t download) {
  Pending file;
  {
    const std::lock_guard lock(mutex_);
    const auto found = ORVALEN_TRY(pending(download));
    // Moved out so that the write needs no lock. From here the number is spent: if a later step
    // fails, the page has to begin again and resend the bytes.
    file = std::move(found->second);
    pending_.erase(found);
  }
  const std::filesystem::path folder = ORVALEN_TRY(findFolder_());
  std::error_code error;
  // A folder that already exists sets no error.
  std::filesystem::create_directories(folder, error);
  if (error) {
    return Result<Json>::failure(ErrorKind::Io, "Der Download-Ordner " + pathText(folder) +
                                                    " fehlt (" + error.message() + ").");
  }
  const std::filesystem::path target =
      freeDownloadPath(folder, file.name, [](const std::filesystem::path& path) {
        std::error_code ignored;
        return std::filesystem::exists(path, ignored);
      });
  ORVALEN_TRY(replaceFile(target, file.bytes));
  {
    // Reached only after the write succeeded, so openFolder never gets a folder where saving
    // failed.
    const std::lock_guard lock(mutex_);
    lastFolder_ = folder;
  }
  return Json{{"path", pathText(target)}, {"name", pathText(target.filename())}};
}

Result<Json> SavedDownloads::cancel(std::uint64_t download) {
  const std::lock_guard lock(mutex_);
  // Erasing an unknown number does nothing, so cancelling twice or after finish still succeeds.
  pending_.erase(download);
  return Json(nullptr);
}

Result<Json> SavedDownloads::openFolder() {
  std::optional<std::filesystem::path> folder;
  {
    const std::lock_guard lock(mutex_);
    folder = lastFolder_;
  }
  if (!folder) {
    return Result<Json>::failure(ErrorKind::NotFound, "Es wurde noch nichts gespeichert.");
  }
  ORVALEN_TRY(open_(fileAddress(*folder)));
  return Json(nullptr);
}

std::string fileAddress(const std::filesystem::path& path) {
  std::string text = pathText(path);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  // A drive letter ("C:/x") follows the third slash.
  std::string address = text.starts_with('/') ? "file://" : "file:///";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || c == '/' || c == '-' || c == '_' ||
                       c == '.' || c == '~' || c == ':';
    if (plain) {
      address += c;
    } else {
      address += '%';
      // High half first, then low: a space is 0x20 and gives "%20". A UTF-8 letter takes one group
      // per byte, so "ä" gives "%C3%A4".
      address += kHex[byte >> 4];
      address += kHex[byte & 0xF];
    }
  }
  return address;
}

}  // namespace orvalen
