#include "drafts/drafts_file.hpp"

#include <system_error>

#include "core/bounded_json.hpp"
#include "platform/private_file.hpp"

namespace orvalen {

std::string draftsKey(const std::string& backend, const std::string& account) {
  return backend + " " + account;
}

Result<Json> readDraftsFile(const std::filesystem::path& file) {
  Result<std::string> text = readPrivateFile(file, kMaxDraftsFileBytes);
  if (!text) {
    // Missing, or far too large to have come from this program: nothing to show, and
    // the next write replaces it. A file refused or unreadable is left alone.
    if (text.kind() == ErrorKind::NotFound || text.kind() == ErrorKind::TooLarge) {
      return Json::object();
    }
    return std::move(text).failed();
  }
  Result<Json> contents = parseBoundedJson(text.value());
  if (!contents || !contents.value().is_object()) return Json::object();
  return std::move(contents).value();
}

Status writeDraftsFile(const std::filesystem::path& file, std::string_view text) {
  if (text.empty()) {
    std::error_code error;
    std::filesystem::remove(file, error);
    if (error) {
      return Status::failure(
          ErrorKind::Io, "Die Entwürfe konnten nicht gelöscht werden (" + error.message() + ")");
    }
    return success();
  }
  return replacePrivateFile(file, text);
}

}  // namespace orvalen
