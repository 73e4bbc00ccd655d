#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace sorterra {

enum class TokenSource {
  kEnvironment,  // SORTERRA_TOKENS
  kEnvFile,      // .env.sorterra
  kCreated,      // nothing configured: a random token, made just now in the data folder
  kStored,       // nothing configured: the random token made on an earlier start
};

struct TokenConfig {
  std::vector<std::string> tokens;
  TokenSource source = TokenSource::kEnvironment;
};

// Tokens from the comma-separated `environment_value` (SORTERRA_TOKENS) when it names
// any, else from the line "SORTERRA_TOKENS=a,b" of `env_file`, else the one random token
// kept in `data_dir` (made there on first use). There is no well-known default: a web
// page could guess it. An `env_file` that is there but cannot be read is a failure, not
// a file without tokens.
orvalen::Result<TokenConfig> loadTokens(std::optional<std::string_view> environment_value,
                                        const std::filesystem::path& env_file,
                                        const std::filesystem::path& data_dir);

// "a, b,,c" → a, b, c.
std::vector<std::string> splitCommaList(std::string_view list);

}  // namespace sorterra
