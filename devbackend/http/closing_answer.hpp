#pragma once

#include <string>
#include <string_view>

namespace sorterra {

// The bytes of a plain-text answer with `status` that announces the end of the
// connection, for refusals sent before the server has read the request.
std::string closingAnswer(int status, std::string_view text);

}  // namespace sorterra
