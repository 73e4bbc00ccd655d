#pragma once

#include <cstdint>
#include <functional>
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
  // One more such script, asked for right before the window loads the page: what the
  // host knows of the stored settings by then (app/first_view_hint.hpp). May wait
  // briefly for the credential store. None when empty.
  std::function<std::string()> firstViewHint;
};

}  // namespace orvalen
