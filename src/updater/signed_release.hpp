#pragma once

#include <string>
#include <string_view>

#include "core/result.hpp"

namespace orvalen {

// What the publisher states about a package in its minisign signature's trusted
// comment, which the global signature binds to this very signature and so to the
// package's bytes: blank-separated "name:value" fields, "version:0.2.0 kind:deb".
// Other fields (minisign's own "timestamp:" and "file:") are ignored.
struct SignedRelease {
  std::string version;  // canonical semantic version
  std::string kind;     // "deb", "msi" or "nsis"
};

Result<SignedRelease> readSignedRelease(std::string_view trustedComment);

// An update is installed only as what it was offered as (`offered`, the manifest's
// version, canonical), only when that is newer than `running`, and only for a copy
// of the same package kind (`copyKind`; empty: unknown, which matches nothing): the
// manifest, which nothing signs, cannot roll a copy back or switch its installer.
Status checkSignedRelease(const SignedRelease& release, const std::string& offered,
                          const std::string& running, const std::string& copyKind);

}  // namespace orvalen
