#pragma once

#include <memory>
#include <utility>

#include "shell/command_table.hpp"
#include "shell/page_zoom.hpp"
#include "shell/service_registry.hpp"
#include "shell/state_registry.hpp"

namespace orvalen {

// Collects what the start sequence registers before the window shell runs: the
// services (in registration order), the shared state and every command.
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
  CommandTable& commands() { return commands_; }
  // Where the window keeps its zoom; nowhere unless the start sequence says.
  void keepZoom(ZoomKeeping keeping) { zoom_ = std::move(keeping); }
  const ZoomKeeping& zoomKeeping() const { return zoom_; }

 private:
  ServiceRegistry services_;
  StateRegistry states_;
  CommandTable commands_;
  ZoomKeeping zoom_;
};

}  // namespace orvalen
