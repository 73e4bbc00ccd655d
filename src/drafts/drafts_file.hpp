#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "core/json.hpp"
#include "core/result.hpp"

namespace orvalen {

// The review drafts of the ingest view: previews the user has not committed yet, with
// the user's edits, kept across a close, a crash and a restart. One file, private to
// the user, holding an object whose members are keyed by sign-in (draftsKey); each
// member holds what the page stored for that sign-in.

// A few thousand proposed units of a long video or PDF are a few megabytes; a file far
// larger did not come from this program and is not read.
inline constexpr std::size_t kMaxDraftsFileBytes = 64 * 1024 * 1024;

// "<backend address> <account>": drafts stay with the backend and account that they
// came from, so another sign-in does not see them. The address holds no blank.
std::string draftsKey(const std::string& backend, const std::string& account);

// The file's object, or an empty object when the file is missing, larger than
// kMaxDraftsFileBytes, not JSON, not an object or nested too deep: a damaged file is
// not an error, and the next save replaces it. A file that readPrivateFile refuses (a
// link, a pipe, another user's, in a folder others may write) is, with its notice.
Result<Json> readDraftsFile(const std::filesystem::path& file);

// The value stored for the sign-in, or null.
Result<Json> loadDrafts(const std::filesystem::path& file, const std::string& key);

// Stores `drafts` for the sign-in (null or an empty array removes its member; the file
// goes when no member is left). The folder is created readable by the user alone, the
// file replaced at once (replacePrivateFile) and readable by the user alone. Refused
// when the file would grow beyond kMaxDraftsFileBytes, and as readDraftsFile refuses.
Status saveDrafts(const std::filesystem::path& file, const std::string& key, const Json& drafts);

}  // namespace orvalen
