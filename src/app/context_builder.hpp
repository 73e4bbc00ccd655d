#pragma once

#include "assets/asset_table.hpp"
#include "core/result.hpp"
#include "shell/app_context.hpp"
#include "shell/command_table.hpp"

namespace orvalen {

// `assets` is the page built into the executable; `commands` grant the permissions and
// fill in the global service object.
AppContext buildAppContext(bool developmentBuild, const EmbeddedAssetTable& assets,
                           const CommandTable& commands);

// Builds the context on a thread of its own with an 8 MiB stack; fails as Unavailable
// when that thread cannot be created.
Result<AppContext> buildOnLargeStack(bool developmentBuild, const EmbeddedAssetTable& assets,
                                     const CommandTable& commands);

}  // namespace orvalen
