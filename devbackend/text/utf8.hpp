#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sorterra {

bool isValidUtf8(std::string_view text);

// Text files from older editors are often Windows-1252; JSON needs UTF-8. Valid UTF-8
// is returned unchanged, anything else is read as Windows-1252.
std::string toUtf8(std::string_view text);

void appendUtf8(std::string& out, std::uint32_t codepoint);

// Lower case for ASCII and the Latin-1 letters (Ä → ä), enough for German and English.
std::string lowerUtf8(std::string_view text);

// Upper-cases the first letter when it is ASCII or a German umlaut.
std::string capitaliseFirst(std::string text);

// Decodes the code point at `pos` and advances `pos`; U+FFFD for a broken sequence.
std::uint32_t nextCodepoint(std::string_view text, std::size_t& pos);

}  // namespace sorterra
