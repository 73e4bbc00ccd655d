#pragma once

#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"

namespace orvalen {

// Deeper than any settings file or update manifest, far below what overflows a stack.
inline constexpr int kMaxJsonNesting = 1000;

// Parses JSON text that comes from outside (a file, a server's answer, a bridge
// message) in time linear in its length, however wide or long its values. More than
// `maxNesting` arrays and objects inside one another are refused: copying, comparing
// and writing a Json value recurse once per level, so a text of a few hundred kilobytes
// nested throughout would otherwise end the program later on.
Result<Json> parseBoundedJson(std::string_view text, int maxNesting = kMaxJsonNesting);

}  // namespace orvalen
