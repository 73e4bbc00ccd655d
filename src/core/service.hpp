#pragma once

#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"

namespace orvalen {

// A host service with a life of its own: the page reaches its commands as
// "name:command" (see core/command.hpp); this is its part in the start and the exit.
class Service {
 public:
  virtual ~Service() = default;
  virtual std::string_view name() const = 0;
  // Hands the service its own entry of the service configuration (null when it has
  // none) before the window shell runs; a refusal ends the start.
  virtual Status setup(const Json& /*ownConfig*/) { return success(); }

  // The clean-up that runs before the application exits, however it exits.
  virtual void beforeExit() {}
};

}  // namespace orvalen
