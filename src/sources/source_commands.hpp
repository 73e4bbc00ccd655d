#pragma once

#include <vector>

#include "core/command.hpp"
#include "sources/source_service.hpp"

namespace orvalen {

// The page's commands on the ingested files and the watched folders, granted to the
// window "main". No command takes a path: the page names files only by the ids the
// host gave them, and folders come from the folder chooser.
//   "sources:take_handed"    the files that reached the page since the last call
//   "sources:record_units"   {source, units}: committed units came from that file
//   "sources:status"         {units}: where the file of each unit stands
//   "sources:open"           {unit, page?}: opens the file a unit came from
//   "sources:hand_over"      {sources}: hands ingested files back to the page
//   "sources:follow"         {onEvent}: the watched folders, now and at every change
//   "sources:add_folder"     asks the user for a folder to watch
//   "sources:remove_folder"  {folder}
//   "sources:take_offers"    {folder}: hands the folder's new and changed files to the page
std::vector<Command> sourceCommands(SourceService& sources);

}  // namespace orvalen
