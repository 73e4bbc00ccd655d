#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/result.hpp"

namespace orvalen {

// The credential store's failures carry one of three kinds. Only `Unavailable` lets
// the run go on without it: there is no store in this session at all (no Secret
// Service, a store that takes no credentials), so nothing can have been kept there.
// `Refused`: it answered and declined (locked and not unlocked, access denied).
// `Io`: anything else; the store may well hold the token. The text is German, never
// the secret, never the system's own wording of a D-Bus error.
//
// The operating system's credential store, narrowed to the one secret the application
// keeps there: the access token. Calls block (they may talk to another process), so
// callers keep them off the window's thread.
class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // The stored secret, or nothing when none is stored.
  virtual Result<std::optional<std::string>> read() = 0;
  // Stores `secret` (UTF-8), replacing an earlier one.
  virtual Result<Done> write(const std::string& secret) = 0;
  // Succeeds as well when nothing is stored.
  virtual Result<Done> remove() = 0;
};

// The token credential in this platform's credential store.
std::unique_ptr<SecretStore> systemTokenStore();

}  // namespace orvalen
