#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "core/result.hpp"

namespace orvalen {

// Why the credential store failed. Only `Unavailable` lets the run go on without it:
// there is no store in this session at all, so nothing can have been kept there.
enum class SecretStoreFault {
  Unavailable,  // no credential store in this session (no Secret Service, a store that takes no
                // credentials)
  Refused,      // it answered and declined: locked and not unlocked, access denied
  Failed,       // anything else, the store may well hold the token
};

struct SecretStoreFailure {
  SecretStoreFault fault = SecretStoreFault::Failed;
  // German; never the secret, never the system's own wording of a D-Bus error.
  std::string message;
};

// A value or a failure of the credential store.
template <class T>
class [[nodiscard]] SecretResult {
 public:
  SecretResult(T value)  // NOLINT: implicit by design, as Result
      : state_(std::in_place_index<0>, std::move(value)) {}
  SecretResult(SecretStoreFailure failed)  // NOLINT: as above
      : state_(std::in_place_index<1>, std::move(failed)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const { return std::get<0>(state_); }
  const SecretStoreFailure& failure() const { return std::get<1>(state_); }
  const std::string& error() const { return failure().message; }

 private:
  std::variant<T, SecretStoreFailure> state_;
};

// The operating system's credential store, narrowed to the one secret the application
// keeps there: the access token. Calls block (they may talk to another process), so
// callers keep them off the window's thread.
class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // The stored secret, or nothing when none is stored.
  virtual SecretResult<std::optional<std::string>> read() = 0;
  // Stores `secret` (UTF-8), replacing an earlier one.
  virtual SecretResult<Done> write(const std::string& secret) = 0;
  // Succeeds as well when nothing is stored.
  virtual SecretResult<Done> remove() = 0;
};

// The token credential in this platform's credential store.
std::unique_ptr<SecretStore> systemTokenStore();

}  // namespace orvalen
