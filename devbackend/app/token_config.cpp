/*
 * Finds the tokens by falling through from one source to the next: an empty list, not just a
 * missing value, sends loadTokens on. The environment value and the assignment in the file both
 * end in splitCommaList and so share one list syntax. A failure while reading a source ends the
 * search rather than moving it on.
 */
#include "app/token_config.hpp"

#include <fstream>

#include "app/token_store.hpp"

#include "text/blocks.hpp"

namespace sorterra {
namespace {

constexpr std::string_view kVariable = "SORTERRA_TOKENS";

// Takes off one pair of matching quotes; a value whose ends differ stays as it is. The size check
// keeps a lone quote from counting as both ends.
std::string unquote(std::string value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

orvalen::Result<std::vector<std::string>> tokensFromFile(const std::filesystem::path& file) {
  std::vector<std::string> tokens;
  std::ifstream in(file);
  std::error_code error;
  // Only a file that is certainly absent counts as "no tokens"; if exists() itself fails, the next
  // check reports it.
  if (!in && !std::filesystem::exists(file, error) && !error) return tokens;
  if (!in) {
    return orvalen::Result<std::vector<std::string>>::failure(
        orvalen::ErrorKind::Io, "Die Datei " + file.string() + " ist nicht lesbar.");
  }
  std::string line;
  while (std::getline(in, line)) {
    std::string trimmed = trimBlanks(line);
    if (trimmed.starts_with("export ")) trimmed = trimBlanks(trimmed.substr(7));
    if (!trimmed.starts_with(kVariable)) continue;
    const std::string rest = trimBlanks(trimmed.substr(kVariable.size()));
    // Drops longer names that share the prefix: SORTERRA_TOKENS_OLD=alt leaves "_OLD=alt" here.
    if (!rest.starts_with('=')) continue;
    // The last assignment wins, as in a shell.
    tokens = splitCommaList(unquote(trimBlanks(rest.substr(1))));
  }
  // getline stops at the end of the file and at a read error alike; bad() tells them apart.
  if (in.bad()) {
    return orvalen::Result<std::vector<std::string>>::failure(
        orvalen::ErrorKind::Io, "Die Datei " + file.string() + " ist nicht lesbar.");
  }
  return tokens;
}

}  // namespace

std::vector<std::string> splitCommaList(std::string_view list) {
  std::vector<std::string> tokens;
  std::size_t pos = 0;
  while (pos <= list.size()) {
    // Without the min, the npos after the last comma would wrap to 0 in comma + 1 and start the
    // list again.
    const std::size_t comma = std::min(list.find(',', pos), list.size());
    std::string token = trimBlanks(list.substr(pos, comma - pos));
    if (!token.empty()) tokens.push_back(std::move(token));
    pos = comma + 1;
  }
  return tokens;
}

orvalen::Result<TokenConfig> loadTokens(std::optional<std::string_view> environment_value,
                                        const std::filesystem::path& env_file,
                                        const std::filesystem::path& data_dir) {
  TokenConfig config;
  if (environment_value) config.tokens = splitCommaList(*environment_value);
  if (!config.tokens.empty()) return config;
  config.tokens = ORVALEN_TRY(tokensFromFile(env_file));
  config.source = TokenSource::kEnvFile;
  if (!config.tokens.empty()) return config;
  StoredToken stored = ORVALEN_TRY(loadOrCreateToken(data_dir));
  config.tokens = {std::move(stored.token)};
  config.source = stored.created ? TokenSource::kCreated : TokenSource::kStored;
  return config;
}

}  // namespace sorterra
