#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sources/folder_offers.hpp"
#include "sources/source_file.hpp"

namespace orvalen {

// Where an ingested file version stands now.
enum class SourceState {
  Present,  // at its place, with the content it had
  Moved,    // no longer at its place (moved, renamed or deleted)
  Changed,  // at its place with other content
};

std::string_view sourceStateName(SourceState state);

struct SourceCheck {
  SourceState state = SourceState::Moved;
  // The stamp it has now, when its content proved the same under a new stamp.
  std::optional<FileStamp> sameContentStamp;
};

// Looks at the file of `version`; reads it (`digestOf`) only when its stamp moved on.
// A version whose digest is not known yet is judged by its stamp alone.
SourceCheck checkSource(const SourceFile& version, const DigestOf& digestOf);

}  // namespace orvalen
