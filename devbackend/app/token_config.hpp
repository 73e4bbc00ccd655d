#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorterra {

inline constexpr const char* kDefaultToken = "dev-token";

struct TokenConfig {
  std::vector<std::string> tokens;
  bool is_default = false;  // nothing configured: the well-known development token
};

// Tokens from the comma-separated `environment_value` (SORTERRA_TOKENS) when it names
// any, else from the line "SORTERRA_TOKENS=a,b" of `env_file`, else the default token.
TokenConfig loadTokens(std::optional<std::string_view> environment_value,
                       const std::filesystem::path& env_file);

// "a, b,,c" → a, b, c.
std::vector<std::string> splitCommaList(std::string_view list);

}  // namespace sorterra
