#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "http/request_input.hpp"

namespace sorterra {

// Where a request head ends in `bytes` (just past its blank line), or nothing while
// it is incomplete.
std::optional<std::size_t> headEnd(std::string_view bytes);

// Why a complete request head (request line to blank line) is refused before anyone
// reads it, or nothing. Where a request ends must be beyond doubt, or the rest of it
// would be taken for a second request: every line ends with CR LF, every header line
// is "name: value" with no space before the colon, at most one Content-Length of
// digits only, and no Transfer-Encoding in any spelling. A refused connection is closed.
std::optional<Refusal> framingRefusal(std::string_view head);

}  // namespace sorterra
