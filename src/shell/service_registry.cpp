/*
 * Owns the services in a vector and walks it from the front for lookup, clean-up and names, so
 * registration order decides all three.
 */
#include "shell/service_registry.hpp"

namespace orvalen {

Service& ServiceRegistry::add(std::unique_ptr<Service> service) {
  services_.push_back(std::move(service));
  // The service lives on the heap, so this reference survives later growth of the vector.
  return *services_.back();
}

// With duplicate names the first registered wins; an unknown name gives null.
Service* ServiceRegistry::find(std::string_view name) const {
  for (const auto& service : services_) {
    if (service->name() == name) return service.get();
  }
  return nullptr;
}

void ServiceRegistry::beforeExit() const {
  for (const auto& service : services_) service->beforeExit();
}

std::vector<std::string> ServiceRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& service : services_) out.emplace_back(service->name());
  return out;
}

}  // namespace orvalen
