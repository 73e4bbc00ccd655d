/*
 * Builds the table through which the page reaches the credential service: each entry joins a
 * command name and its arguments to one call. The handlers pass the responder on, so the service
 * gives the answer. They hold the service by reference, so it must outlive the returned commands.
 */
#include "credential/credential_commands.hpp"

#include <string>

namespace orvalen {

std::vector<Command> credentialCommands(CredentialService& credential) {
  return {
      {"credential:read",
       {},
       Grant::MainWindow,
       [&credential](const Json&, const CallContext&, Responder respond) {
         credential.read(std::move(respond));
       }},
      // A refusal names the argument, never its value: that is the secret.
      {"credential:write",
       {required("token", ArgumentKind::Text)},
       Grant::MainWindow,
       [&credential](const Json& args, const CallContext&, Responder respond) {
         // An empty token is still text; the service itself refuses it.
         credential.write(args.at("token").get<std::string>(), std::move(respond));
       }},
      {"credential:remove",
       {},
       Grant::MainWindow,
       [&credential](const Json&, const CallContext&, Responder respond) {
         credential.remove(std::move(respond));
       }},
      {"credential:keeping",
       {},
       Grant::MainWindow,
       [&credential](const Json&, const CallContext&, Responder respond) {
         credential.keeping(std::move(respond));
       }},
  };
}

}  // namespace orvalen
