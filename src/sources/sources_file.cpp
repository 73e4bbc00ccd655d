/*
 * Reads and writes the list of ingested files and watched folders as one JSON object, with the
 * same size limit both ways. Each list is taken over only if it is an array, so a damaged one
 * leaves the other usable.
 */
#include "sources/sources_file.hpp"

#include <string>

#include "core/bounded_json.hpp"
#include "platform/private_file.hpp"

namespace orvalen {

Result<SourcesFileContents> readSourcesFile(const std::filesystem::path& file) {
  SourcesFileContents contents;
  const Result<std::string> text = readPrivateFile(file, kMaxSourcesFileBytes);
  if (!text && text.kind() == ErrorKind::Refused) return text.failed();
  if (!text) return contents;
  const Result<Json> parsed = parseBoundedJson(text.value());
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
  // Invalid UTF-8 in a path or name is replaced. The default handler would throw and the whole
  // list would go unsaved.
  const std::string text = whole.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() > kMaxSourcesFileBytes) {
    return Status::failure(ErrorKind::TooLarge,
                           "Das Verzeichnis der eingespielten Dateien ist zu groß (über 32 MB).");
  }
  return replacePrivateFile(file, text);
}

}  // namespace orvalen
