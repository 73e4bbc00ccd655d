#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "core/result.hpp"
#include "core/service.hpp"

namespace orvalen {

// The registered services, in registration order: their configuration at start and
// their clean-up at exit.
class ServiceRegistry {
 public:
  Service& add(std::unique_ptr<Service> service);
  Service* find(std::string_view name) const;
  // Hands every service its own member of `serviceConfig` (null when there is none),
  // in registration order; the first service that refuses its entry ends the start.
  Status setUp(const Json& serviceConfig) const;

  // Runs every service's pre-exit clean-up, in registration order.
  void beforeExit() const;

 private:
  std::vector<std::unique_ptr<Service>> services_;
};

}  // namespace orvalen
