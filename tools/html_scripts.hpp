#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvalen::tools {

// The text of each inline script element (one without a "src" attribute) of an HTML
// document, in document order, exactly as it stands between the tags.
std::vector<std::string> inlineScripts(std::string_view html);

}  // namespace orvalen::tools
