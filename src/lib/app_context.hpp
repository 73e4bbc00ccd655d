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

AppContext buildAppContext(bool developmentBuild);

// Runs `build` on a thread of its own with an 8 MiB stack and hands back its result.
// Throws when the thread cannot be created.
AppContext buildOnLargeStack(bool developmentBuild);

}  // namespace orvalen
