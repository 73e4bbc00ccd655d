#pragma once

#include <string>
#include <string_view>

namespace sorterra {

// The readable text of an HTML document: markup, scripts, styles and the head removed,
// character references decoded, block elements turned into paragraphs and list items.
std::string htmlToText(std::string_view html);

}  // namespace sorterra
