#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/service.hpp"

namespace orvalen {

// The registered services, in registration order: their configuration at start and
// their clean-up at exit.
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

}  // namespace orvalen
