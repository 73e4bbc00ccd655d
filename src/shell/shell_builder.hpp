#pragma once

#include <memory>

#include "lib/state_registry.hpp"
#include "shell/command_router.hpp"
#include "shell/host_commands.hpp"

namespace orvalen {

// Collects what the start sequence registers before the window shell runs: the
// services (in registration order), the shared state and the host's own commands.
class ShellBuilder {
 public:
  template <class S>
  S& addService(std::unique_ptr<S> service) {
    S& ref = *service;
    services_.add(std::move(service));
    return ref;
  }
  template <class T>
  T& manage(std::shared_ptr<T> state) {
    return states_.manage(std::move(state));
  }

  ServiceRegistry& services() { return services_; }
  StateRegistry& states() { return states_; }
  HostCommandDispatcher& hostCommands() { return hostCommands_; }

 private:
  ServiceRegistry services_;
  StateRegistry states_;
  HostCommandDispatcher hostCommands_;
};

}  // namespace orvalen
