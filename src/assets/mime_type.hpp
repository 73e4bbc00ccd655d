#pragma once

#include <string>
#include <string_view>

namespace orvalen {

// The Content-Type for a served file: well-known binary signatures in the content win
// (except for ".svg"), else the suffix of the requested name decides.
std::string mimeTypeFor(std::string_view requestedName, std::string_view content);

}  // namespace orvalen
