#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/background_worker.hpp"
#include "core/command.hpp"
#include "core/service.hpp"
#include "platform/secret_store.hpp"

namespace orvalen {

// The page's token credential (credential/credential_commands.hpp). The credential store is reached
// on the service's own thread, one call after the other, so that closely following
// writes end with the last one.
//
// When this session has no credential store at all, the token is kept in this process's
// memory instead, for the rest of the run: signing in still works, and the next start
// asks for the token again. A store that answers and refuses is reported, never
// bypassed.
class CredentialService final : public Service {
 public:
  explicit CredentialService(std::unique_ptr<SecretStore> store);
  std::string_view name() const override { return "credential"; }
  // Starts reading the stored token now, while the window is still being built: the
  // page's first read then takes that answer instead of waiting for the store, and the
  // window can tell the page whether a token is stored before the page is parsed.
  // Called once, at start.
  void readAhead();
  // Whether a token is stored, as the read begun by readAhead() found: true or false
  // once it has ended (false as well when this session has no credential store), and
  // nothing when it failed or has not ended within `patience`.
  std::optional<bool> tokenStored(std::chrono::milliseconds patience);
  // Each answers through `respond` once the credential store has.
  void read(Responder respond);
  void write(std::string token, Responder respond);
  void remove(Responder respond);
  // {"remembered": true} while the credential store keeps the token, else
  // {"remembered": false, "reason": why it is kept for this run only, and what helps}.
  void keeping(Responder respond);

 private:
  // Whether `failure` moves the token into memory; the worker's thread only.
  bool fallsBackToMemory(const Failure& failure);
  // The store's answer: that of the read begun by readAhead() when nothing has been
  // asked or changed since, else a new read. The worker's thread only.
  Result<std::optional<std::string>> readStore();

  const std::unique_ptr<SecretStore> store_;
  // Set once the store proved unavailable; from then on the token lives in `memory_`.
  std::optional<std::string> unavailableReason_;
  std::optional<std::string> memory_;
  // Whether a call has reached the store successfully.
  bool storeAnswered_ = false;
  // The answer of the read begun by readAhead(), until a call takes it or a write or
  // removal makes it stale; the worker's thread only.
  std::optional<Result<std::optional<std::string>>> readAhead_;
  std::mutex aheadMutex_;  // guards the two below
  std::condition_variable aheadEnded_;
  bool aheadDone_ = false;
  std::optional<bool> aheadFound_;
  // Last: its thread ends, after the calls already made, before the store goes away.
  BackgroundWorker worker_;
};

}  // namespace orvalen
