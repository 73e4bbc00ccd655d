/*
 * Declares the service that passes the page's exit and restart commands on to an
 * ApplicationControl.
 */
#pragma once

#include "services/application_control.hpp"
#include "services/service.hpp"

namespace orvalen {

// The page's "process:exit" and "process:restart".
class ProcessService final : public Service {
 public:
  explicit ProcessService(ApplicationControl& application) : application_(application) {}
  std::string_view name() const override { return "process"; }
  void call(std::string_view command, const Json& args, const CallContext& caller,
            Responder respond) override;

 private:
  // Held by reference and not owned, so the application object must outlive this service.
  ApplicationControl& application_;
};

}  // namespace orvalen
