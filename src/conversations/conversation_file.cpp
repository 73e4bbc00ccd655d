#include "conversations/conversation_file.hpp"

#include <algorithm>
#include <system_error>
#include <vector>

#include "core/bounded_json.hpp"
#include "platform/private_file.hpp"

namespace orvalen {
namespace {

std::string asText(const Json& value) {
  // Replacing instead of throwing: text that came in as JSON is valid UTF-8 already.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// What the file holds. Missing, or far too large to have come from this program, it
// holds no history, and the next keep replaces it; a file refused or unreadable is a
// failure, so that nothing is written over a history that is only out of reach.
Result<Json> readFile(const std::filesystem::path& file) {
  const Result<std::string> text = readPrivateFile(file, kMaxConversationFileBytes);
  if (!text) {
    if (text.kind() == ErrorKind::NotFound || text.kind() == ErrorKind::TooLarge) {
      return Json::object();
    }
    return text.failed();
  }
  Result<Json> contents = parseBoundedJson(text.value());
  if (!contents || !contents.value().is_object()) return Json::object();
  return std::move(contents).value();
}

// A history as stored, keeping only well-formed conversations and exchanges: what the
// page finds in it is always of the shape it expects.
Json wellFormed(const Json& history) {
  Json conversations = Json::array();
  if (!history.is_array()) return conversations;
  for (const Json& conversation : history) {
    if (!conversation.is_object()) continue;
    const auto id = conversation.find("id");
    const auto exchanges = conversation.find("exchanges");
    if (id == conversation.end() || !id->is_string() || !isConversationId(*id) ||
        exchanges == conversation.end() || !exchanges->is_array()) {
      continue;
    }
    Json kept = Json::array();
    for (const Json& exchange : *exchanges) {
      const auto exchangeId = exchange.is_object() ? exchange.find("id") : exchange.end();
      if (exchange.is_object() && exchangeId != exchange.end() && exchangeId->is_string() &&
          isConversationId(*exchangeId)) {
        kept.push_back(exchange);
      }
    }
    if (!kept.empty()) conversations.push_back({{"id", *id}, {"exchanges", std::move(kept)}});
  }
  return conversations;
}

Status writeFile(const std::filesystem::path& file, const Json& contents) {
  std::error_code error;
  if (contents.empty()) {
    std::filesystem::remove(file, error);
    if (error) {
      return Status::failure(ErrorKind::Io,
                             "Der Verlauf konnte nicht gelöscht werden (" + error.message() + ")");
    }
    return success();
  }
  const std::string text = asText(contents);
  if (text.size() > kMaxConversationFileBytes) {
    return Status::failure(ErrorKind::TooLarge,
                           "Der Verlauf ist zu groß zum Speichern (über 64 MB).");
  }
  return replacePrivateFile(file, text);
}

}  // namespace

std::string conversationKey(const std::string& backend, const std::string& account) {
  return backend + " " + account;
}

bool isConversationId(const std::string& id) {
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

Result<Json> loadHistory(const std::filesystem::path& file, const std::string& key) {
  const Json contents = ORVALEN_TRY(readFile(file));
  const auto found = contents.find(key);
  return found == contents.end() ? Json::array() : wellFormed(*found);
}

Result<Json> keepExchange(const std::filesystem::path& file, const std::string& key,
                          const std::string& conversation, const Json& exchange,
                          std::size_t maxHistoryBytes) {
  const auto exchangeId = exchange.find("id");
  if (!isConversationId(conversation) || exchangeId == exchange.end() || !exchangeId->is_string() ||
      !isConversationId(*exchangeId)) {
    return Result<Json>::failure(ErrorKind::InvalidArgument,
                                 "Unterhaltung und Frage brauchen eine gültige Kennung.");
  }
  if (asText(exchange).size() > maxHistoryBytes) {
    return Result<Json>::failure(ErrorKind::TooLarge,
                                 "Diese Antwort ist zu groß für den Verlauf (über " +
                                     std::to_string(maxHistoryBytes / (1024 * 1024)) + " MB).");
  }

  Json contents = ORVALEN_TRY(readFile(file));
  Json history = wellFormed(contents.contains(key) ? contents[key] : Json());

  // The conversation, taken out of its place to go to the end.
  Json current = {{"id", conversation}, {"exchanges", Json::array()}};
  for (auto it = history.begin(); it != history.end(); ++it) {
    if ((*it)["id"] == conversation) {
      current = std::move(*it);
      history.erase(it);
      break;
    }
  }
  Json& exchanges = current["exchanges"];
  const auto same = std::find_if(exchanges.begin(), exchanges.end(),
                                 [&](const Json& kept) { return kept["id"] == *exchangeId; });
  if (same != exchanges.end()) {
    *same = exchange;
  } else {
    exchanges.push_back(exchange);
  }
  history.push_back(std::move(current));

  // The oldest go first; the exchange just kept fits on its own, so it stays.
  std::size_t total = 0;
  for (const Json& kept : history) {
    for (const Json& each : kept["exchanges"]) total += asText(each).size();
  }
  Json dropped = Json::array();
  while (total > maxHistoryBytes) {
    Json& oldest = history.front();
    Json& oldestExchanges = oldest["exchanges"];
    total -= asText(oldestExchanges.front()).size();
    dropped.push_back(
        {{"conversation", oldest["id"]}, {"exchange", oldestExchanges.front()["id"]}});
    oldestExchanges.erase(oldestExchanges.begin());
    if (oldestExchanges.empty()) history.erase(history.begin());
  }

  contents[key] = std::move(history);
  ORVALEN_TRY(writeFile(file, contents));
  return Json{{"dropped", std::move(dropped)}};
}

Status forgetHistory(const std::filesystem::path& file, const std::string& key) {
  Json contents = ORVALEN_TRY(readFile(file));
  if (!contents.contains(key)) return success();
  contents.erase(key);
  return writeFile(file, contents);
}

}  // namespace orvalen
