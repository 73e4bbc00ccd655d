#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "acl/permission_table.hpp"
#include "assets/asset_table.hpp"
#include "shell/app_config.hpp"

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

}  // namespace orvalen
