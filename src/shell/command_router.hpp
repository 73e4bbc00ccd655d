#pragma once

#include <memory>
#include <string>
#include <vector>

#include "acl/permission_table.hpp"
#include "services/service.hpp"
#include "shell/host_commands.hpp"

namespace orvalen {

// One command call as it arrives from a page.
struct Invocation {
  std::string name;  // "open_tunnel" or "service:command"
  Json args;
  std::string windowLabel;
  std::string webviewLabel;
  bool fromApplicationOrigin = false;
};

// The registered services, in registration order.
class ServiceRegistry {
 public:
  Service& add(std::unique_ptr<Service> service);
  Service* find(std::string_view name) const;
  // Runs every service's pre-exit clean-up, in registration order.
  void beforeExit() const;
  std::vector<std::string> names() const;

 private:
  std::vector<std::unique_ptr<Service>> services_;
};

// Decides who answers a call: the host's dispatcher for bare names, a service for
// "service:command" when the permission table grants it.
class CommandRouter {
 public:
  CommandRouter(const PermissionTable& permissions, const HostCommandDispatcher& hostCommands,
                const ServiceRegistry& services)
      : permissions_(permissions), hostCommands_(hostCommands), services_(services) {}

  void route(const Invocation& call, const CallContext& caller, const Responder& respond) const;

 private:
  const PermissionTable& permissions_;
  const HostCommandDispatcher& hostCommands_;
  const ServiceRegistry& services_;
};

}  // namespace orvalen
