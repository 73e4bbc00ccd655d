/*
 * Turns file versions into JSON records and back, and file origins into names and back. Reading
 * demands id, path, origin, size and modified and lets the other members fall back to defaults, so
 * a record without digest, folder or units still loads. The member names must stay the same in
 * both directions.
 */
#include "sources/source_file.hpp"

#include "core/command_args.hpp"

namespace orvalen {
namespace {

// Absent and wrongly typed members both give nullptr, so callers need one test for either.
const Json* textMember(const Json& record, std::string_view name) {
  const Json* member = presentMember(record, name);
  return member != nullptr && member->is_string() ? member : nullptr;
}

}  // namespace

std::string_view originName(FileOrigin origin) {
  switch (origin) {
    case FileOrigin::Drop:
      return "drop";
    case FileOrigin::Chooser:
      return "chooser";
    case FileOrigin::Watched:
      return "watched";
  }
  return "chooser";
}

// Searches through originName, so each name is written down once. A new origin has to join this
// list too, or its records no longer load.
std::optional<FileOrigin> originFromName(std::string_view name) {
  for (const FileOrigin origin : {FileOrigin::Drop, FileOrigin::Chooser, FileOrigin::Watched}) {
    if (originName(origin) == name) return origin;
  }
  return std::nullopt;
}

std::string SourceFile::name() const {
  return pathText(path.filename());
}

Json sourceFileJson(const SourceFile& file) {
  return {{"id", file.id},           {"path", pathText(file.path)},
          {"size", file.stamp.size}, {"modified", file.stamp.modified},
          {"digest", file.digest},   {"origin", originName(file.origin)},
          {"folder", file.folder},   {"registered", file.registered},
          {"units", file.units}};
}

std::optional<SourceFile> sourceFileFromJson(const Json& record) {
  const Json* id = textMember(record, "id");
  const Json* path = textMember(record, "path");
  const Json* origin = textMember(record, "origin");
  const Json* size = presentMember(record, "size");
  const Json* modified = presentMember(record, "modified");
  if (id == nullptr || path == nullptr || origin == nullptr || size == nullptr ||
      modified == nullptr) {
    return std::nullopt;
  }
  const auto sizeValue = wholeNumber(*size);
  const auto modifiedValue = integerNumber(*modified);
  const auto originValue = originFromName(origin->get_ref<const std::string&>());
  if (!sizeValue || !modifiedValue || !originValue || id->get_ref<const std::string&>().empty() ||
      path->get_ref<const std::string&>().empty()) {
    return std::nullopt;
  }
  SourceFile file;
  file.id = id->get<std::string>();
  file.path = pathFromText(path->get<std::string>());
  file.stamp = {*sizeValue, *modifiedValue};
  file.origin = *originValue;
  if (const Json* digest = textMember(record, "digest")) file.digest = digest->get<std::string>();
  if (const Json* folder = textMember(record, "folder")) file.folder = folder->get<std::string>();
  if (const Json* registered = presentMember(record, "registered")) {
    // An unusable time counts as 0, which sorts the version before those with a real time and lets
    // it be forgotten sooner.
    file.registered = integerNumber(*registered).value_or(0);
  }
  if (const Json* units = presentMember(record, "units"); units != nullptr && units->is_array()) {
    for (const Json& unit : *units) {
      // Items that are not strings are dropped singly: ["u1", 7] leaves just u1.
      if (unit.is_string()) file.units.push_back(unit.get<std::string>());
    }
  }
  return file;
}

}  // namespace orvalen
