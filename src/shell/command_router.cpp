#include "shell/command_router.hpp"

namespace orvalen {

Service& ServiceRegistry::add(std::unique_ptr<Service> service) {
  services_.push_back(std::move(service));
  return *services_.back();
}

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

void CommandRouter::route(const Invocation& call, const CallContext& caller,
                          const Responder& respond) const {
  const auto notAllowed = [&] {
    respond(Result<Json>::failure("Command " + call.name + " not allowed by ACL"));
  };
  // Pages from anywhere but the application's own content reach nothing, not even the
  // host's bare commands.
  if (!call.fromApplicationOrigin) return notAllowed();

  const auto colon = call.name.find(':');
  if (colon == std::string::npos) {
    auto answer = hostCommands_.dispatch(call.name, call.args);
    if (!answer) return respond(Result<Json>::failure("Command " + call.name + " not found"));
    return respond(std::move(*answer));
  }

  const std::string service = call.name.substr(0, colon);
  const std::string command = call.name.substr(colon + 1);
  if (!permissions_.allows(service, command, ExecutionContext::Local, call.windowLabel,
                           call.webviewLabel)) {
    return notAllowed();
  }
  Service* target = services_.find(service);
  if (target == nullptr)
    return respond(Result<Json>::failure("Command " + call.name + " not found"));
  const Json args = call.args.is_object() ? call.args : Json::object();
  target->call(command, args, caller, respond);
}

}  // namespace orvalen
