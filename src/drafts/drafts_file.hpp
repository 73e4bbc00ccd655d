#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"

namespace orvalen {

// The review drafts of the ingest view: previews the user has not committed yet, with
// the user's edits, kept across a close, a crash and a restart. One file, private to
// the user, holding an object whose members are keyed by sign-in (draftsKey); each
// member is an object of the drafts stored for that sign-in, keyed by the page's item
// id (see drafts_book.hpp).

// Hundreds of reviews of a hundred units each are tens of megabytes; a file far larger
// did not come from this program and is not read.
inline constexpr std::size_t kMaxDraftsFileBytes = 64 * 1024 * 1024;

// "<backend address> <account>": drafts stay with the backend and account that they
// came from, so another sign-in does not see them. The address holds no blank.
std::string draftsKey(const std::string& backend, const std::string& account);

// The file's object, or an empty object when the file is missing, larger than
// kMaxDraftsFileBytes, not JSON, not an object or nested too deep: a damaged file is
// not an error, and the next write replaces it. A file that exists but cannot be read,
// or that readPrivateFile refuses (a link, a pipe, another user's, in a folder others
// may write), is a failure with its notice, so that nothing replaces it unseen.
Result<Json> readDraftsFile(const std::filesystem::path& file);

// Makes `text` the whole file: the folder is created readable by the user alone, the
// file replaced at once (replacePrivateFile) and readable by the user alone. An empty
// text removes the file.
Status writeDraftsFile(const std::filesystem::path& file, std::string_view text);

}  // namespace orvalen
