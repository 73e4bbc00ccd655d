/*
 * Holds the commands in one list without duplicate names and turns those marked for the main
 * window into permission grants.
 */
#include "shell/command_table.hpp"

#include "core/program_fault.hpp"

namespace orvalen {

void CommandTable::add(Command command) {
  if (find(command.name) != nullptr) {
    stopOnProgramFault("the command " + command.name + " is added twice");
  }
  commands_.push_back(std::move(command));
}

void CommandTable::add(std::vector<Command> commands) {
  // Each command goes through the single add, so a name repeated within the batch is caught too.
  for (Command& command : commands) add(std::move(command));
}

// The pointer leads into commands_, so a later add may invalidate it.
const Command* CommandTable::find(std::string_view name) const {
  for (const Command& command : commands_) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

PermissionTable CommandTable::permissions() const {
  PermissionTable table;
  for (const Command& command : commands_) {
    if (command.grant != Grant::MainWindow) continue;
    const auto colon = command.name.find(':');
    if (colon == std::string::npos) continue;
    // The name splits at its first colon: "a:b:c" gives "a" and "b:c".
    table.grant(CommandKey{command.name.substr(0, colon), command.name.substr(colon + 1),
                           ExecutionContext::Local},
                CommandGrant{{"main"}, {}});
  }
  return table;
}

}  // namespace orvalen
