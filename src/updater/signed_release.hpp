#pragma once

#include <string>
#include <string_view>

#include "core/result.hpp"

namespace orvalen {

// What the publisher states about a package in its minisign signature's trusted
// comment, which the global signature binds to this very signature and so to the
// package's bytes: blank-separated "name:value" fields,
// "version:0.2.0 kind:deb app:com.orvalen.studio arch:x86_64". Other fields (minisign's
// own "timestamp:" and "file:") are ignored.
struct SignedRelease {
  std::string version;  // canonical semantic version
  std::string kind;     // "deb", "msi" or "nsis"
  std::string app;      // the application's identifier, "com.orvalen.studio"
  std::string arch;     // the processor architecture, "x86_64"
};

// A signature that does not state all four is refused: the publisher's key signs more
// than one program and architecture.
Result<SignedRelease> readSignedRelease(std::string_view trustedComment);

// The copy that is about to install a package.
struct InstallingCopy {
  std::string offered;  // the version the manifest offered, canonical
  std::string running;  // this copy's version
  std::string app;      // this copy's application identifier
  std::string arch;     // this copy's architecture
  std::string kind;     // this copy's package kind; empty: unknown, which matches nothing
};

// An update is installed only as what it was offered as, only when that is newer than
// the running copy, and only for this very application, architecture and package kind:
// the manifest, which nothing signs, can neither roll a copy back nor hand it another
// program, another processor's build or another installer.
Status checkSignedRelease(const SignedRelease& release, const InstallingCopy& copy);

}  // namespace orvalen
