#pragma once

#include <memory>

#include "core/background_worker.hpp"
#include "core/command.hpp"
#include "core/service.hpp"
#include "platform/secret_store.hpp"

namespace orvalen {

// The page's token credential (credential/credential_commands.hpp). The credential store is reached
// on the service's own thread, one call after the other, so that closely following
// writes end with the last one.
class CredentialService final : public Service {
 public:
  explicit CredentialService(std::unique_ptr<SecretStore> store);
  std::string_view name() const override { return "credential"; }
  // Each answers through `respond` once the credential store has.
  void read(Responder respond);
  void write(std::string token, Responder respond);
  void remove(Responder respond);

 private:
  const std::unique_ptr<SecretStore> store_;
  // Last: its thread ends, after the calls already made, before the store goes away.
  BackgroundWorker worker_;
};

}  // namespace orvalen
