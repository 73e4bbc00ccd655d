#include "sources/sources_file.hpp"

#include <fstream>
#include <string>
#include <system_error>

#include "core/bounded_json.hpp"
#include "platform/replace_file.hpp"
#include "sources/file_stamp.hpp"

namespace orvalen {
namespace {

std::string readBounded(const std::filesystem::path& file) {
  std::string text;
  std::ifstream in(file, std::ios::binary);
  if (!in) return text;
  // One byte more than allowed tells a file at the limit from one above it.
  text.resize(kMaxSourcesFileBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

}  // namespace

SourcesFileContents readSourcesFile(const std::filesystem::path& file) {
  SourcesFileContents contents;
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error))) {
    return contents;
  }
  const std::string text = readBounded(file);
  if (text.empty() || text.size() > kMaxSourcesFileBytes) return contents;
  const Result<Json> parsed = parseBoundedJson(text);
  if (!parsed || !parsed.value().is_object()) return contents;
  if (const Json* files = presentMember(parsed.value(), "files"); files && files->is_array()) {
    contents.files = *files;
  }
  if (const Json* folders = presentMember(parsed.value(), "folders");
      folders && folders->is_array()) {
    contents.folders = *folders;
  }
  return contents;
}

Status writeSourcesFile(const std::filesystem::path& file, const SourcesFileContents& contents) {
  const Json whole = {{"files", contents.files}, {"folders", contents.folders}};
  const std::string text = whole.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() > kMaxSourcesFileBytes) {
    return Status::failure(ErrorKind::TooLarge,
                           "Das Verzeichnis der eingespielten Dateien ist zu groß (über 32 MB).");
  }
  const std::filesystem::path folder = file.parent_path();
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    std::filesystem::create_directories(folder, error);
    if (!error) {
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, error);
    }
    if (error) {
      return Status::failure(ErrorKind::Io, "Der Ordner " + pathText(folder) +
                                                " konnte nicht angelegt werden (" +
                                                error.message() + ")");
    }
  }
  return replaceFile(file, text);
}

}  // namespace orvalen
