#include "settings/settings_store_file.hpp"

#include <algorithm>
#include <system_error>

#include "core/bounded_json.hpp"
#include "platform/private_file.hpp"

namespace orvalen {

Result<Json> readStoreFile(const std::filesystem::path& file) {
  const Result<std::string> text = readPrivateFile(file, kMaxStoreFileBytes);
  if (!text) {
    // A refused file reads as empty too: writing it is refused, with its notice, so
    // nothing is written over it either.
    if (text.kind() == ErrorKind::NotFound || text.kind() == ErrorKind::TooLarge ||
        text.kind() == ErrorKind::Refused) {
      return Json::object();
    }
    return Failure{text.kind(), "Die Einstellungen konnten nicht gelesen werden: " + text.error()};
  }
  Result<Json> contents = parseBoundedJson(text.value());
  if (!contents || !contents.value().is_object()) return Json::object();
  return std::move(contents).value();
}

std::string storeFileText(const Json& contents) {
  // Replacing instead of throwing: text that came in as JSON is valid UTF-8 already.
  return contents.dump(2, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

Status writeStoreFile(const std::filesystem::path& file, const Json& contents) {
  return replacePrivateFile(file, storeFileText(contents));
}

void removeLeftoverTemporaryFiles(const std::filesystem::path& file,
                                  std::chrono::seconds olderThan) {
  // A name that does not convert throws; the leftovers then stay, which harms nothing.
  try {
    std::error_code error;
    const std::u8string name = file.filename().u8string();
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::directory_iterator entries(file.parent_path(), error);
    for (const auto end = std::filesystem::directory_iterator(); !error && entries != end;
         entries.increment(error)) {
      const std::filesystem::directory_entry& entry = *entries;
      std::error_code ignored;
      if (!std::filesystem::is_regular_file(entry.symlink_status(ignored)) || ignored) continue;
      if (!isPrivateTemporaryOf(entry.path().filename().u8string(), name)) continue;
      const auto written = entry.last_write_time(ignored);
      if (ignored || now - written < olderThan) continue;
      std::filesystem::remove(entry.path(), ignored);
    }
  } catch (const std::exception&) {
  }
}

}  // namespace orvalen
