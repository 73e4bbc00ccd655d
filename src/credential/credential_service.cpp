/*
 * Queues the calls to the secret store on one worker thread and answers from there, turning the
 * store's outcome into JSON or an error text.
 */
#include "credential/credential_service.hpp"

#include <string>

namespace orvalen {
namespace {

// A success has no value to report, so the page gets JSON null.
Result<Json> answer(const Status& status) {
  return status ? Result<Json>(Json(nullptr)) : Result<Json>(status.failed());
}

}  // namespace

CredentialService::CredentialService(std::unique_ptr<SecretStore> store)
    : store_(std::move(store)) {}

void CredentialService::read(Responder respond) {
  worker_.post([&store = *store_, respond = std::move(respond)] {
    auto token = store.read();
    if (!token) return respond(token.failed());
    // Having no token is a success and answers null; a failed read has already answered with its
    // error.
    respond(token.value() ? Json(std::move(*token.value())) : Json(nullptr));
  });
}

void CredentialService::write(std::string token, Responder respond) {
  // Answered at once on the caller's thread, without reaching the store.
  if (token.empty()) {
    return respond(
        Failure{"Ein leeres Zugangstoken wird nicht gespeichert; zum Abmelden wird es entfernt."});
  }
  worker_.post([&store = *store_, secret = std::move(token), respond = std::move(respond)] {
    respond(answer(store.write(secret)));
  });
}

void CredentialService::remove(Responder respond) {
  worker_.post(
      [&store = *store_, respond = std::move(respond)] { respond(answer(store.remove())); });
}

}  // namespace orvalen
