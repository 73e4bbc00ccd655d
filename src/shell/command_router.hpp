#pragma once

#include <string>

#include "acl/permission_table.hpp"
#include "core/command.hpp"
#include "shell/command_table.hpp"

namespace orvalen {

// One command call as it arrives from a page.
struct Invocation {
  std::string name;  // "open_tunnel" or "service:command"
  Json args;
  std::string windowLabel;
  std::string webviewLabel;
  bool fromApplicationOrigin = false;
};

// Decides whether a call runs: only for the application's own content; a service
// command only when the permission table grants it to the calling window; and only
// with arguments of the declared shape. Every refusal is answered here.
class CommandRouter {
 public:
  CommandRouter(const PermissionTable& permissions, const CommandTable& commands)
      : permissions_(permissions), commands_(commands) {}

  void route(const Invocation& call, const CallContext& caller, const Responder& respond) const;

 private:
  const PermissionTable& permissions_;
  const CommandTable& commands_;
};

}  // namespace orvalen
