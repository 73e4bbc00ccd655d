#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "updater/http_get.hpp"
#include "updater/update_identity.hpp"
#include "updater/update_manifest.hpp"
#include "updater/updater_limits.hpp"

namespace orvalen {

// The caller's choices for one check; all optional.
struct CheckOptions {
  std::vector<HttpHeader> headers{};
  std::optional<std::chrono::milliseconds> timeout{};
  std::optional<std::string> proxy{};
  std::optional<std::string> target{};  // a platform key that replaces the computed ones
  bool allowDowngrades = false;         // offer any version other than the current one
};

// A newer release and the package chosen for this platform.
struct FoundUpdate {
  UpdateManifest manifest;
  PlatformEntry package;
};

// The User-Agent of every updater request: the component and its version.
std::string updaterUserAgent(const UpdateIdentity& identity);

// Asks the endpoints in order for a manifest. Answers the release when it is newer
// than the current version (or just different, with allowDowngrades), nothing when it
// is not or when an endpoint answers 204. Fails with the last remembered failure
// (transport, unreadable manifest), for want of any manifest, or when the manifest
// has no package for this platform, which is checked for older releases too. Each
// request is held to `limits`: a manifest larger than they allow, or a server too
// slow for their deadlines, counts as a transport failure.
Result<std::optional<FoundUpdate>> checkForUpdate(const std::vector<std::string>& endpoints,
                                                  const UpdateIdentity& identity,
                                                  const CheckOptions& options,
                                                  const std::string& caFile,
                                                  const std::atomic<bool>* stop = nullptr,
                                                  const UpdaterLimits& limits = {});

}  // namespace orvalen
