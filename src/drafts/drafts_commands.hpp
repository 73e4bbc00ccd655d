#pragma once

#include <vector>

#include "core/command.hpp"
#include "drafts/drafts_service.hpp"

namespace orvalen {

// The host's commands on the review drafts (drafts_service.hpp), each for one sign-in
// {backend, account}:
//   "load_drafts"   {after?} -> {drafts: [{id, draft}...], next}: one page of its drafts
//                   in id order; `next` is the `after` of the next page, null at the end
//   "save_drafts"   {changes: [{id, draft}...]}: stores each item's draft (a null draft
//                   removes it), answered once written
//   "remove_drafts" removes every draft of the sign-in
std::vector<Command> draftsCommands(DraftsService& drafts);

}  // namespace orvalen
