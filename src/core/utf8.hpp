#pragma once

#include <string>
#include <string_view>

namespace orvalen {

// Copies the bytes, replacing each maximal invalid UTF-8 subsequence with U+FFFD, the
// way web engines decode text.
std::string toValidUtf8(std::string_view bytes);

// The same, in place; text that is valid already (the usual case) is not copied.
// Answers whether it was valid.
bool makeValidUtf8(std::string& text);

}  // namespace orvalen
