/*
 * Checks the page's token commands on the calling thread and posts the store access to worker_,
 * whose job then sends the reply. Unknown commands and unusable tokens are answered at once,
 * without reaching the store.
 */
#include "services/credential_service.hpp"

#include <string>

namespace orvalen {
namespace {

Result<Json> answer(const Status& status) {
  return status ? Result<Json>(Json(nullptr)) : Result<Json>::failure(status.error());
}

}  // namespace

CredentialService::CredentialService(std::unique_ptr<SecretStore> store)
    : store_(std::move(store)) {}

void CredentialService::call(std::string_view command, const Json& args, const CallContext&,
                             Responder respond) {
  SecretStore& store = *store_;
  if (command == "read") {
    return worker_.post([&store, respond = std::move(respond)] {
      auto token = store.read();
      if (!token) return respond(Result<Json>::failure(token.error()));
      // A successful read can still find no token: the outer result is then fine, the inner one is
      // empty, and the page gets null rather than an error.
      respond(token.value() ? Json(std::move(*token.value())) : Json(nullptr));
    });
  }
  if (command == "write") {
    // The messages name the argument, never its value: that is the secret.
    const auto token = args.find("token");
    if (token == args.end() || !token->is_string()) {
      return respond(
          Result<Json>::failure("invalid args `token` for command `write`: expected a string"));
    }
    if (token->get_ref<const std::string&>().empty()) {
      return respond(Result<Json>::failure(
          "Ein leeres Zugangstoken wird nicht gespeichert; zum Abmelden wird es entfernt."));
    }
    // The token is copied into the job, because args belongs to the caller and the job may run
    // after call has returned.
    return worker_.post([&store, secret = token->get<std::string>(), respond = std::move(respond)] {
      respond(answer(store.write(secret)));
    });
  }
  if (command == "remove") {
    return worker_.post(
        [&store, respond = std::move(respond)] { respond(answer(store.remove())); });
  }
  respond(Result<Json>::failure("Command credential:" + std::string(command) + " not found"));
}

}  // namespace orvalen
