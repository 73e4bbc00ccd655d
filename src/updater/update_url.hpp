#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "updater/update_identity.hpp"

namespace orvalen {

// Whether the text's scheme is https (in any letter case). Checked on the raw
// configuration text, before any placeholder is filled.
bool usesHttps(std::string_view url);

// Whether the text is an absolute URL with a host that every HTTP backend here reads
// the same way: a scheme, "://", a host (a name, an address or [an IPv6 address]),
// an optional port up to 65535, and no blank or control character anywhere.
bool isValidUrl(const std::string& url);

// The manifest address with its placeholders filled: first the percent-encoded forms
// "%7B%7Bname%7D%7D", then the plain "{{name}}", each for current_version, target,
// arch and bundle_type in that order. `target` replaces the operating-system name.
std::string fillPlaceholders(std::string_view endpoint, const UpdateIdentity& identity,
                             const std::optional<std::string>& target);

}  // namespace orvalen
