#pragma once

#include <memory>

#include "platform/secret_store.hpp"
#include "services/background_worker.hpp"
#include "services/service.hpp"

namespace orvalen {

// The page's token credential: "credential:read" (the token or null),
// "credential:write" {token} and "credential:remove". The credential store is reached
// on the service's own thread, one call after the other, so that closely following
// writes end with the last one.
class CredentialService final : public Service {
 public:
  explicit CredentialService(std::unique_ptr<SecretStore> store);
  std::string_view name() const override { return "credential"; }
  void call(std::string_view command, const Json& args, const CallContext& caller,
            Responder respond) override;

 private:
  const std::unique_ptr<SecretStore> store_;
  // Last: its thread ends, after the calls already made, before the store goes away.
  BackgroundWorker worker_;
};

}  // namespace orvalen
