#pragma once

#include <vector>

#include "core/command.hpp"
#include "updater/updater_service.hpp"

namespace orvalen {

// "updater:check" {headers, timeout, proxy, target, allowDowngrades} (the newer release
// or null), "updater:download_and_install" {rid, onEvent, headers, timeout}, and the
// two halves of the latter, "updater:download" and "updater:install" {updateRid,
// bytesRid}, which no page is granted.
std::vector<Command> updaterCommands(UpdaterService& updater);

}  // namespace orvalen
