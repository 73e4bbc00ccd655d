#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvalen {

// Standard base64 (RFC 4648, "+" and "/") with the padding required: the length a
// multiple of four, "=" only as the last one or two characters, and the bits that
// padding leaves over zero, so that each byte string has exactly one text. Nothing
// when the text is not that.
std::optional<std::string> decodeStrictBase64(std::string_view text);

}  // namespace orvalen
