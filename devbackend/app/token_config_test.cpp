#include "app/token_config.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/temp_dir.hpp"

namespace sorterra {
namespace {

using Tokens = std::vector<std::string>;

TEST(TokenConfig, EnvironmentThenFileThenDefault) {
  const testing::TempDir dir;
  const auto file = dir.path() / ".env.sorterra";
  const auto missing = dir.path() / "fehlt";
  std::ofstream(file) << "# Zugang\nOTHER=x\nexport SORTERRA_TOKENS = \"datei-a, datei-b\"\n";

  const struct {
    std::optional<std::string_view> environment;
    std::filesystem::path file;
    Tokens tokens;
    bool is_default;
  } cases[] = {
      {"env-a,env-b", file, {"env-a", "env-b"}, false},
      {" env-a , ,env-b ,", file, {"env-a", "env-b"}, false},
      {std::nullopt, file, {"datei-a", "datei-b"}, false},
      {"", file, {"datei-a", "datei-b"}, false},
      {" , ", file, {"datei-a", "datei-b"}, false},
      {std::nullopt, missing, {kDefaultToken}, true},
  };
  for (const auto& c : cases) {
    const TokenConfig config = loadTokens(c.environment, c.file);
    EXPECT_EQ(config.tokens, c.tokens);
    EXPECT_EQ(config.is_default, c.is_default);
  }
}

TEST(TokenConfig, FileWithoutTokensGivesTheDefault) {
  const testing::TempDir dir;
  const auto file = dir.path() / ".env.sorterra";
  std::ofstream(file) << "SORTERRA_TOKENS=\nSORTERRA_TOKENS_OLD=alt\n";
  const TokenConfig config = loadTokens(std::nullopt, file);
  EXPECT_EQ(config.tokens, Tokens{kDefaultToken});
  EXPECT_TRUE(config.is_default);
}

}  // namespace
}  // namespace sorterra
