#pragma once

#include <string>
#include <string_view>

#include "shell/command_table.hpp"

namespace orvalen {

// The page's TypeScript declaration of every command it may call, with the shape of
// its arguments (client/host/commands.generated.ts). The page's wrappers are typed
// against it, so a command or argument that the host lacks does not compile.
std::string pageCommandDeclaration(const CommandTable& commands);

// The global service object's script with the granted service commands filled in.
std::string serviceApiScript(const CommandTable& commands, std::string_view scriptTemplate);

}  // namespace orvalen
