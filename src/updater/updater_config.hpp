#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/result.hpp"
#include "updater/windows_installer_args.hpp"

namespace orvalen {

// The updater's entry of the service configuration.
struct UpdaterConfig {
  std::vector<std::string> endpoints;  // manifest addresses, tried in order
  std::string publicKey;               // base64 of a minisign public-key file; empty: none
  InstallMode installMode = InstallMode::Passive;
  std::vector<std::string> installerArguments;
};

// Reads {"endpoints": [...], "pubkey": "...", "windows": {"installMode": ...,
// "installerArgs": [...]}}; a missing entry or member takes its default. Refuses an
// endpoint whose scheme is not https, and members of the wrong type.
Result<UpdaterConfig> parseUpdaterConfig(const nlohmann::json& entry);

}  // namespace orvalen
