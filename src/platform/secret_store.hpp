#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/result.hpp"

namespace orvalen {

// The operating system's credential store, narrowed to the one secret the application
// keeps there: the access token. Calls block (they may talk to another process), so
// callers keep them off the window's thread. Failures are German texts that never
// contain the secret.
class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // The stored secret, or nothing when none is stored.
  virtual Result<std::optional<std::string>> read() = 0;
  // Stores `secret` (UTF-8), replacing an earlier one.
  virtual Status write(const std::string& secret) = 0;
  // Succeeds as well when nothing is stored.
  virtual Status remove() = 0;
};

// The token credential in this platform's credential store.
std::unique_ptr<SecretStore> systemTokenStore();

}  // namespace orvalen
