#pragma once

#include <vector>

#include "core/command.hpp"
#include "opener/external_opener.hpp"

namespace orvalen {

// "shell:open" {path}.
std::vector<Command> openerCommands(ExternalOpener& opener);

}  // namespace orvalen
