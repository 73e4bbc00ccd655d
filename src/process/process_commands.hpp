#pragma once

#include <vector>

#include "core/command.hpp"
#include "process/application_control.hpp"

namespace orvalen {

// "process:exit" {code} and "process:restart". Neither answers: the application is
// gone once either completes.
std::vector<Command> processCommands(ApplicationControl& application);

}  // namespace orvalen
