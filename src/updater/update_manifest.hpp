#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "updater/semver.hpp"
#include "updater/update_identity.hpp"

namespace orvalen {

// Where one platform's package lies and its signature (base64 of a minisign
// signature file).
struct PlatformEntry {
  std::string url;
  std::string signature;
};

// The release that an update server describes.
struct UpdateManifest {
  SemVer version;
  std::optional<std::string> notes;
  std::optional<std::string> date;  // RFC 3339, normalised
  // Per platform key, when the manifest has "platforms"; otherwise one entry for all.
  std::optional<std::map<std::string, PlatformEntry>> platforms;
  std::optional<PlatformEntry> everyPlatform;
  nlohmann::json raw;
};

// Reads a manifest: "version" (or "name") with any leading "v"s dropped, optional
// "notes" and "pub_date", and either "platforms" or a top-level "url" and "signature".
// Members it does not know are ignored.
Result<UpdateManifest> parseUpdateManifest(const nlohmann::json& json);

// The same for the text of the server's answer, which must be JSON (see
// parseBoundedJson).
Result<UpdateManifest> readUpdateManifest(std::string_view text);

// The platform keys to look for, best first: "os-arch-kind" (when the kind is known),
// then "os-arch"; a caller's target alone replaces both.
std::vector<std::string> platformKeys(const UpdateIdentity& identity,
                                      const std::optional<std::string>& target);

// The entry of the first key that the manifest holds.
Result<PlatformEntry> choosePlatform(const UpdateManifest& manifest,
                                     const std::vector<std::string>& keys);

}  // namespace orvalen
