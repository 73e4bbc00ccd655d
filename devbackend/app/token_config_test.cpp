/*
 * Checks the order in which loadTokens asks its sources and what each leaves behind on disk. Each
 * test works in its own temporary folder, with a data folder that mostly does not exist
 * beforehand, so its presence afterwards shows whether a token was made. The failure cases matter
 * as much as the order: a broken source must surface as an error and not turn into a new random
 * token.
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
  // Covers several spellings at once: a comment and another variable to pass over, "export ",
  // blanks around the equals sign, quotes, and a blank after the comma.
  std::ofstream(file) << "# Zugang\nOTHER=x\nexport SORTERRA_TOKENS = \"datei-a, datei-b\"\n";

  const struct {
    // nullopt is a variable that is not set; "" and " , " are set but name no token, and all three
    // must lead on to the file.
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
    const auto config = loadTokens(c.environment, file, dir.path() / "daten");
    ASSERT_TRUE(config.ok()) << config.error();
    EXPECT_EQ(config.value().tokens, c.tokens);
    EXPECT_EQ(config.value().source, c.source);
  }
  // A configured token leaves the data folder alone.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "daten"));
}

TEST(TokenConfig, WithoutConfigurationARandomTokenIsMadeOnceAndKept) {
  const testing::TempDir dir;
  const auto env_file = dir.path() / ".env.sorterra";
  // The first line assigns an empty list, the second only shares the prefix, so neither yields a
  // token.
  std::ofstream(env_file) << "SORTERRA_TOKENS=\nSORTERRA_TOKENS_OLD=alt\n";
  const auto data = dir.path() / "daten";

  const TokenConfig first = loadTokens(std::nullopt, env_file, data).value();
  ASSERT_EQ(first.tokens.size(), 1U);
  EXPECT_EQ(first.source, TokenSource::kCreated);
  // 20 random bytes, written as two hex digits each.
  EXPECT_EQ(first.tokens[0].size(), 40U);
  EXPECT_EQ(first.tokens[0].find_first_not_of("0123456789abcdef"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(::stat((data / kTokenFileName).c_str(), &info), 0);
  // Only the owner may read or write the file.
  EXPECT_EQ(info.st_mode & 0777, 0600U);

  // This env file does not exist, which counts as naming no token, so the stored one is read back.
  const TokenConfig again = loadTokens(std::nullopt, dir.path() / "fehlt", data).value();
  EXPECT_EQ(again.tokens, first.tokens);
  EXPECT_EQ(again.source, TokenSource::kStored);

  const testing::TempDir other;
  EXPECT_NE(loadTokens(std::nullopt, env_file, other.path()).value().tokens, first.tokens);
}

TEST(TokenConfig, AnEmptyTokenFileIsAnError) {
  const testing::TempDir dir;
  // A token file of blanks is reported and kept, not overwritten with a new token.
  std::ofstream(dir.path() / kTokenFileName) << "  \n";
  const auto token = loadOrCreateToken(dir.path());
  ASSERT_FALSE(token.ok());
  EXPECT_EQ(token.kind(), orvalen::ErrorKind::InvalidData);
  EXPECT_EQ(token.error(), "Die Token-Datei " + (dir.path() / kTokenFileName).string() +
                               " enthält keinen Token; nach dem Löschen entsteht ein neuer.");
}

// A tokens file that cannot be read is no file without tokens: a random token would
// then let in nobody who was meant to be let in.
TEST(TokenConfig, AnUnreadableTokensFileIsAnError) {
  const testing::TempDir dir;
  const auto env_file = dir.path() / ".env.sorterra";
  // A directory under the file's name exists but cannot be read as text, even where the tests run
  // as root and permission bits would not stop them.
  std::filesystem::create_directory(env_file);
  const auto config = loadTokens(std::nullopt, env_file, dir.path() / "daten");
  ASSERT_FALSE(config.ok());
  EXPECT_EQ(config.kind(), orvalen::ErrorKind::Io);
  EXPECT_EQ(config.error(), "Die Datei " + env_file.string() + " ist nicht lesbar.");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "daten"));
}

}  // namespace
}  // namespace sorterra
