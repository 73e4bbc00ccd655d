#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/result.hpp"
#include "updater/http_download.hpp"

namespace orvalen {

// One package to fetch, and what it must prove before it counts as verified.
struct PackageDownload {
  std::string url;
  std::string signature;       // base64 of the minisign signature file
  std::string publicKey;       // base64 of the minisign key file; empty: no update ever
  std::string appName;         // with `version`, names the working folder
  std::string version;         // the version it was offered as, canonical
  std::string runningVersion;  // this copy's
  std::string copyKind;        // this copy's package kind: "deb", "msi", "nsis"
  std::string copyApp;         // this copy's application identifier
  std::string copyArch;        // this copy's architecture
  std::uint64_t maxBytes = 0;
};

// A package in a fresh private working folder whose signature holds and whose signed
// version, kind, application and architecture are the ones offered to this copy.
struct VerifiedPackage {
  std::filesystem::path folder;
  std::filesystem::path file;
};

// Creates the working folder, streams the package into it (progress on `progress`),
// then checks the minisign signature against the key and what the signature's trusted
// comment states (updater/signed_release.hpp). A refused package's file is removed;
// the folder stays, as after every attempt.
Result<VerifiedPackage> downloadVerified(const PackageDownload& package, const HttpOptions& options,
                                         const ProgressSink& progress);

}  // namespace orvalen
