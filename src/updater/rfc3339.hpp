#pragma once

#include <string>
#include <string_view>

#include "core/result.hpp"

namespace orvalen {

// Checks an RFC 3339 date-time ("2025-06-01T12:30:00.25+02:00") and writes it back in
// one form: "T" and "Z" in capitals, a zero offset as "Z", the fraction of a second to
// at most nanoseconds without trailing zeros (none when it is zero). The offset is
// kept, not converted away.
Result<std::string> normaliseRfc3339(std::string_view text);

}  // namespace orvalen
