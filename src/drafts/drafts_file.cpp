#include "drafts/drafts_file.hpp"

#include <array>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/bounded_json.hpp"
#include "platform/replace_file.hpp"

namespace orvalen {
namespace {

std::string pathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The folder, created for the user alone when missing; one that exists keeps its modes.
Status createPrivateFolder(const std::filesystem::path& folder) {
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return success();
  std::filesystem::create_directories(folder, error);
  if (!error) {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
  }
  if (error) {
    return Status::failure("Der Ordner " + pathText(folder) + " konnte nicht angelegt werden (" +
                           error.message() + ")");
  }
  return success();
}

}  // namespace

std::string draftsKey(const std::string& backend, const std::string& account) {
  return backend + " " + account;
}

Json readDraftsFile(const std::filesystem::path& file) {
  std::string text;
  try {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Json::object();
    // Piece by piece, so that the memory follows the file: a buffer of the largest size
    // allowed, filled, would cost 64 MiB at every read of a small file. One byte more
    // than allowed tells a file at the limit from one above it.
    std::array<char, 64 * 1024> piece;
    while (text.size() <= kMaxDraftsFileBytes &&
           in.read(piece.data(), static_cast<std::streamsize>(piece.size())).gcount() > 0) {
      text.append(piece.data(), static_cast<std::size_t>(in.gcount()));
    }
  } catch (const std::exception&) {
    // A read error (the path names a folder, say) surfaces as an exception.
    return Json::object();
  }
  if (text.size() > kMaxDraftsFileBytes) return Json::object();
  Result<Json> contents = parseBoundedJson(text);
  if (!contents || !contents.value().is_object()) return Json::object();
  return std::move(contents).value();
}

Json loadDrafts(const std::filesystem::path& file, const std::string& key) {
  const Json contents = readDraftsFile(file);
  const auto found = contents.find(key);
  return found == contents.end() ? Json(nullptr) : *found;
}

Status saveDrafts(const std::filesystem::path& file, const std::string& key, const Json& drafts) {
  Json contents = readDraftsFile(file);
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
  if (Status folder = createPrivateFolder(file.parent_path()); !folder) return folder;
  return replaceFile(file, text);
}

}  // namespace orvalen
