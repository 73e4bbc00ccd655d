#pragma once

#include <string>
#include <string_view>

namespace sorterra {

// Replaces character references: numeric ones (&#228; &#xE4;) and the named ones that
// occur in German and English text (&amp; &auml; &nbsp; &ndash; …). Unknown names stay.
std::string decodeEntities(std::string_view text);

}  // namespace sorterra
