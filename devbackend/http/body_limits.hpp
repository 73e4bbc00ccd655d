#pragma once

#include <httplib.h>

#include <cstdint>
#include <optional>

#include "http/request_input.hpp"

namespace sorterra {

// JSON requests are small: a commit of a few thousand units fits many times over.
inline constexpr std::uint64_t kMaxJsonBodyBytes = 8ULL << 20;
// Large enough for a 2 GB video and the form around it.
inline constexpr std::uint64_t kDefaultMaxUploadBytes = 4ULL << 30;

// Whether the body the head announces may be read, judged before a byte of it is:
// nothing when it may, else the refusal (411 without a length, 413 beyond `limit`).
// The head's framing (one valid Content-Length, no Transfer-Encoding) is checked before.
// `what` names the kind of body in the German reason ("JSON", "Uploads").
std::optional<Refusal> bodyRefusal(const httplib::Request& request, std::uint64_t limit,
                                   const char* what);

}  // namespace sorterra
