#pragma once

#include <string_view>
#include <vector>

#include "acl/permission_table.hpp"
#include "core/command.hpp"

namespace orvalen {

// Every command of the host, in the order they were added. The router, the permission
// table, the page's global service object and the page's typed declaration of the
// commands are all derived from it.
class CommandTable {
 public:
  // Throws std::logic_error when a command of that name exists already.
  void add(Command command);
  void add(std::vector<Command> commands);

  const Command* find(std::string_view name) const;
  const std::vector<Command>& commands() const { return commands_; }

  // The grants of the service commands: each granted to the window "main", for the
  // application's own content only.
  PermissionTable permissions() const;

 private:
  std::vector<Command> commands_;
};

}  // namespace orvalen
