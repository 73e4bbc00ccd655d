#include "drafts/drafts_file.hpp"

#include <system_error>

#include "core/bounded_json.hpp"
#include "platform/private_file.hpp"

namespace orvalen {

std::string draftsKey(const std::string& backend, const std::string& account) {
  return backend + " " + account;
}

Result<Json> readDraftsFile(const std::filesystem::path& file) {
  const Result<std::string> text = readPrivateFile(file, kMaxDraftsFileBytes);
  // Only a refused file is an error: its drafts must not be overwritten unseen.
  if (!text && text.kind() == ErrorKind::Refused) return text.failed();
  if (!text) return Json::object();
  Result<Json> contents = parseBoundedJson(text.value());
  if (!contents || !contents.value().is_object()) return Json::object();
  return std::move(contents).value();
}

Result<Json> loadDrafts(const std::filesystem::path& file, const std::string& key) {
  const Json contents = ORVALEN_TRY(readDraftsFile(file));
  const auto found = contents.find(key);
  return found == contents.end() ? Json(nullptr) : *found;
}

Status saveDrafts(const std::filesystem::path& file, const std::string& key, const Json& drafts) {
  Json contents = ORVALEN_TRY(readDraftsFile(file));
  if (drafts.is_null() || (drafts.is_array() && drafts.empty())) {
    contents.erase(key);
  } else {
    contents[key] = drafts;
  }
  std::error_code error;
  if (contents.empty()) {
    std::filesystem::remove(file, error);
    if (error)
      return Status::failure("Die Entwürfe konnten nicht gelöscht werden (" + error.message() +
                             ")");
    return success();
  }
  // Replacing instead of throwing: text that came in as JSON is valid UTF-8 already.
  const std::string text = contents.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() > kMaxDraftsFileBytes) {
    return Status::failure("Die Entwürfe sind zu groß zum Speichern (über 64 MB).");
  }
  return replacePrivateFile(file, text);
}

}  // namespace orvalen
