/*
 * Owns the services in one list, whose order decides setup, clean-up and which service a lookup by
 * name meets first.
 */
#include "shell/service_registry.hpp"

namespace orvalen {

Service& ServiceRegistry::add(std::unique_ptr<Service> service) {
  services_.push_back(std::move(service));
  // This reference outlasts growth of the vector, which moves the owning pointers and not the
  // services.
  return *services_.back();
}

Service* ServiceRegistry::find(std::string_view name) const {
  for (const auto& service : services_) {
    if (service->name() == name) return service.get();
  }
  return nullptr;
}

Status ServiceRegistry::setUp(const Json& serviceConfig) const {
  for (const auto& service : services_) {
    const auto entry = serviceConfig.find(service->name());
    ORVALEN_TRY(service->setup(entry != serviceConfig.end() ? *entry : Json()));
  }
  return success();
}

void ServiceRegistry::beforeExit() const {
  for (const auto& service : services_) service->beforeExit();
}

}  // namespace orvalen
