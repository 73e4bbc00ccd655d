/*
 * Checks loadTokens against real files in temporary folders: the order of its sources, what counts
 * as empty, and how a generated token is made once and then reused. Both the token values and the
 * reported source are compared, since either alone could hide a wrong choice.
 */
#include "app/token_config.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>

#include "app/token_store.hpp"
#include "tests/temp_dir.hpp"

namespace sorterra {
namespace {

using Tokens = std::vector<std::string>;

TEST(TokenConfig, EnvironmentThenFile) {
  const testing::TempDir dir;
  const auto file = dir.path() / ".env.sorterra";
  // This one line combines "export", blanks around the equals sign and quotes, so the rows that
  // fall back to the file pass only if all of them are stripped.
  std::ofstream(file) << "# Zugang\nOTHER=x\nexport SORTERRA_TOKENS = \"datei-a, datei-b\"\n";

  const struct {
    std::optional<std::string_view> environment;
    Tokens tokens;
    TokenSource source;
  } cases[] = {
      {"env-a,env-b", {"env-a", "env-b"}, TokenSource::kEnvironment},
      {" env-a , ,env-b ,", {"env-a", "env-b"}, TokenSource::kEnvironment},
      {"dev-token", {"dev-token"}, TokenSource::kEnvironment},
      {std::nullopt, {"datei-a", "datei-b"}, TokenSource::kEnvFile},
      {"", {"datei-a", "datei-b"}, TokenSource::kEnvFile},
      {" , ", {"datei-a", "datei-b"}, TokenSource::kEnvFile},
  };
  for (const auto& c : cases) {
    const TokenConfig config = loadTokens(c.environment, file, dir.path() / "daten");
    EXPECT_EQ(config.tokens, c.tokens);
    EXPECT_EQ(config.source, c.source);
  }
  // A configured token leaves the data folder alone.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "daten"));
}

TEST(TokenConfig, WithoutConfigurationARandomTokenIsMadeOnceAndKept) {
  const testing::TempDir dir;
  const auto env_file = dir.path() / ".env.sorterra";
  // Neither line yields a token: the first has an empty value and the second merely shares the
  // prefix.
  std::ofstream(env_file) << "SORTERRA_TOKENS=\nSORTERRA_TOKENS_OLD=alt\n";
  const auto data = dir.path() / "daten";

  const TokenConfig first = loadTokens(std::nullopt, env_file, data);
  ASSERT_EQ(first.tokens.size(), 1U);
  EXPECT_EQ(first.source, TokenSource::kCreated);
  // Twenty random bytes written in hex give 40 characters.
  EXPECT_EQ(first.tokens[0].size(), 40U);
  EXPECT_EQ(first.tokens[0].find_first_not_of("0123456789abcdef"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(::stat((data / kTokenFileName).c_str(), &info), 0);
  // The mask leaves out the file type bits that st_mode also carries.
  EXPECT_EQ(info.st_mode & 0777, 0600U);

  // A missing file reads as one without tokens, so the stored token must come back.
  const TokenConfig again = loadTokens(std::nullopt, dir.path() / "fehlt", data);
  EXPECT_EQ(again.tokens, first.tokens);
  EXPECT_EQ(again.source, TokenSource::kStored);

  const testing::TempDir other;
  EXPECT_NE(loadTokens(std::nullopt, env_file, other.path()).tokens, first.tokens);
}

TEST(TokenConfig, AnEmptyTokenFileIsAnError) {
  const testing::TempDir dir;
  // The file exists, so no new token is made; its blank line trims to nothing and reading it
  // throws.
  std::ofstream(dir.path() / kTokenFileName) << "  \n";
  EXPECT_THROW((void)loadOrCreateToken(dir.path()), std::runtime_error);
}

}  // namespace
}  // namespace sorterra
