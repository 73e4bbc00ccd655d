/*
 * Weighs a recorded file version against the disk, from the cheapest evidence to the dearest, and
 * leaves it to the caller to store what was learned.
 */
#include "sources/source_check.hpp"

namespace orvalen {

std::string_view sourceStateName(SourceState state) {
  switch (state) {
    case SourceState::Present:
      return "present";
    case SourceState::Moved:
      return "moved";
    case SourceState::Changed:
      return "changed";
  }
  return "moved";
}

SourceCheck checkSource(const SourceFile& version, const DigestOf& digestOf) {
  const std::optional<FileStamp> stamp = regularFileStamp(version.path);
  if (!stamp) return {SourceState::Moved, std::nullopt};
  if (*stamp == version.stamp) return {SourceState::Present, std::nullopt};
  if (version.digest.empty()) return {SourceState::Changed, std::nullopt};
  const std::optional<std::string> digest =
      digestOf(ScannedFile{version.path, pathText(version.path.filename()), *stamp});
  // The file can vanish or fail to read after its stamp was taken.
  if (!digest) return {SourceState::Moved, std::nullopt};
  if (*digest != version.digest) return {SourceState::Changed, std::nullopt};
  // With this stamp stored, the next check needs no digest.
  return {SourceState::Present, stamp};
}

}  // namespace orvalen
