#pragma once

#include <vector>

#include "core/command.hpp"
#include "settings/store_service.hpp"

namespace orvalen {

// "store:load" {path, options}, "store:get" {rid, key}, "store:set" {rid, key, value}
// and "store:save" {rid}.
std::vector<Command> storeCommands(StoreService& store);

}  // namespace orvalen
