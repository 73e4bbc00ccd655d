#pragma once

#include <filesystem>
#include <vector>

#include "core/command.hpp"

namespace orvalen {

// The host's commands on the review drafts file `file` (see drafts_file.hpp), each for
// one sign-in {backend, account}:
//   "load_drafts"   -> what was stored for it, or null
//   "save_drafts"   {drafts}: stores it (null or an empty list removes it)
//   "remove_drafts" removes what was stored for it
// An empty `file` (the data folder is unknown) makes each call fail with that text.
std::vector<Command> draftsCommands(std::filesystem::path file, std::string unknownFolder = {});

}  // namespace orvalen
