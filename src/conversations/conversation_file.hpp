#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "core/json.hpp"
#include "core/result.hpp"

namespace orvalen {

// The ask view's conversations, kept across changes of view and restarts. One file,
// private to the user, beside the review drafts, holding an object whose members are
// keyed by sign-in (conversationKey). Each member is that sign-in's history: a list of
// conversations, the one the user was last active in at the end, each
// {"id": text, "exchanges": [{"id": text, ...}, ...]} with its exchanges (a question,
// its answer and sources, as the page keeps them) oldest first.

// A file far larger than what the page stores did not come from this program.
inline constexpr std::size_t kMaxConversationFileBytes = 64 * 1024 * 1024;
// One sign-in's history, as the sum of its exchanges in JSON: keeping more drops the
// oldest exchanges first.
inline constexpr std::size_t kMaxHistoryBytes = 4 * 1024 * 1024;

// "<backend address> <account>": a history stays with the backend and account it was
// asked of. The address holds no blank.
std::string conversationKey(const std::string& backend, const std::string& account);

// Ids the page gives conversations and exchanges: 1 to 64 letters, digits, "-" and "_".
bool isConversationId(const std::string& id);

// The sign-in's history, or an empty list. A file that is missing, too large, not JSON
// or not an object holds none: a damaged file is not an error, the next keep replaces it.
// A file that is refused (see platform/private_file.hpp) or cannot be read is: it may
// hold a history that must not be taken for none.
Result<Json> loadHistory(const std::filesystem::path& file, const std::string& key);

// Keeps `exchange` (an object with an "id") in the conversation `conversation`:
// replaces the exchange of that id or appends it, creating the conversation when it
// is new, and moves the conversation to the end. Then drops the sign-in's oldest
// exchanges (of its first conversations) until its history is within `maxHistoryBytes`,
// and answers {"dropped": [{"conversation": id, "exchange": id}, ...]} in the order
// dropped. The file is written as the drafts file is (private folder, replaced at
// once, readable by the user alone). Refused, leaving the file as it was, for an
// exchange larger than `maxHistoryBytes` on its own or a file that would outgrow
// kMaxConversationFileBytes.
Result<Json> keepExchange(const std::filesystem::path& file, const std::string& key,
                          const std::string& conversation, const Json& exchange,
                          std::size_t maxHistoryBytes = kMaxHistoryBytes);

// Removes the sign-in's history; the file goes when no other is left.
Status forgetHistory(const std::filesystem::path& file, const std::string& key);

}  // namespace orvalen
