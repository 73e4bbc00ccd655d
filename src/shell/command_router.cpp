#include "shell/command_router.hpp"

#include "core/command_args.hpp"

namespace orvalen {

void CommandRouter::route(const Invocation& call, const CallContext& caller,
                          const Responder& respond) const {
  const auto notAllowed = [&] {
    respond(
        Result<Json>::failure(ErrorKind::Refused, "Command " + call.name + " not allowed by ACL"));
  };
  // Pages from anywhere but the application's own content reach nothing, not even the
  // host's bare commands.
  if (!call.fromApplicationOrigin) return notAllowed();

  const auto colon = call.name.find(':');
  if (colon != std::string::npos &&
      !permissions_.allows(call.name.substr(0, colon), call.name.substr(colon + 1),
                           ExecutionContext::Local, call.windowLabel, call.webviewLabel)) {
    return notAllowed();
  }
  const Command* command = commands_.find(call.name);
  // A service command that the table lacks is refused like an unknown one, whatever the
  // permission table says.
  if (command == nullptr || command->grant == Grant::Nobody ||
      (colon == std::string::npos) != (command->grant == Grant::ApplicationPage)) {
    return respond(
        Result<Json>::failure(ErrorKind::NotFound, "Command " + call.name + " not found"));
  }
  runCommand(*command, call.args.is_object() ? call.args : Json::object(), caller, respond);
}

}  // namespace orvalen
