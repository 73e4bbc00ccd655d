#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "acl/permission_table.hpp"
#include "assets/asset_table.hpp"
#include "lib/app_config.hpp"

namespace orvalen {

struct WindowIcon {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // straight alpha, 8 bits a channel
};

// Everything the window shell needs to run the application; built once at start and
// immutable afterwards.
struct AppContext {
  AppConfig config;
  const EmbeddedAssetTable* assets = nullptr;
  PermissionTable permissions;
  WindowIcon defaultWindowIcon;
  // Injected into every page at document start, in this order.
  std::vector<std::string> pageScripts;
};

// `assets` is the page built into the executable.
AppContext buildAppContext(bool developmentBuild, const EmbeddedAssetTable& assets);

// Builds the context on a thread of its own with an 8 MiB stack. Throws
// ThreadCreationError when that thread cannot be created.
AppContext buildOnLargeStack(bool developmentBuild, const EmbeddedAssetTable& assets);

}  // namespace orvalen
