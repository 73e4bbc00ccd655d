#pragma once

#include <string>
#include <string_view>

namespace sorterra {

// The prose of a Markdown document: headings become lines of their own, emphasis, links
// and images give their text, code blocks and rules go, table rows become "a: b, c".
std::string markdownToText(std::string_view markdown);

}  // namespace sorterra
