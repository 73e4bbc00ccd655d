#include "drafts/drafts_file.hpp"

#include <fstream>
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
    return Status::failure(ErrorKind::Io, "Der Ordner " + pathText(folder) +
                                              " konnte nicht angelegt werden (" + error.message() +
                                              ")");
  }
  return success();
}

Result<Json> unreadable(const std::filesystem::path& file, const std::string& why) {
  return Result<Json>::failure(ErrorKind::Io, "Die Entwürfe in " + pathText(file) +
                                                  " können nicht gelesen werden (" + why + ")");
}

}  // namespace

std::string draftsKey(const std::string& backend, const std::string& account) {
  return backend + " " + account;
}

Result<Json> readDraftsFile(const std::filesystem::path& file) {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  if (status.type() == std::filesystem::file_type::not_found) return Json::object();
  if (error) return unreadable(file, error.message());
  if (!std::filesystem::is_regular_file(status)) return unreadable(file, "keine Datei");
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return unreadable(file, error.message());
  if (size > kMaxDraftsFileBytes) return Json::object();

  std::ifstream in(file, std::ios::binary);
  if (!in) return unreadable(file, "nicht zu öffnen");
  // One byte more than the size tells a file that grew meanwhile from one that did not.
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return unreadable(file, "Lesefehler");
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxDraftsFileBytes) return Json::object();

  Result<Json> contents = parseBoundedJson(text);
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
  ORVALEN_TRY(createPrivateFolder(file.parent_path()));
  return replaceFile(file, text);
}

}  // namespace orvalen
