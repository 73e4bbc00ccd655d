#pragma once

#include <filesystem>
#include <string>

#include "core/result.hpp"

namespace sorterra {

// The file in the data folder that keeps the token made on first start.
inline constexpr const char* kTokenFileName = "token";

struct StoredToken {
  std::string token;
  bool created = false;  // made just now; false: read from an earlier start
};

// The token kept in `data_dir`/token; when there is none yet, a new random one (160 bits
// as 40 hex digits) is written there with mode 0600. Two processes starting at once end
// up with the same token. Fails (German) when the file cannot be read or written, or
// holds no token.
orvalen::Result<StoredToken> loadOrCreateToken(const std::filesystem::path& data_dir);

}  // namespace sorterra
