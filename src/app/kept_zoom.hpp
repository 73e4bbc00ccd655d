#pragma once

#include <string>

#include "settings/store_service.hpp"
#include "shell/page_zoom.hpp"

namespace orvalen {

// The window's zoom kept in the page's settings file (`file`, relative to the settings
// folder) as its member "zoom", a percentage. It goes through the same store the page
// writes its own members to, so neither write loses the other's, and it is written on
// the store's thread a moment after the last change. Without a readable store nothing
// is kept.
[[nodiscard]] ZoomKeeping zoomKeptIn(StoreService& store, const std::string& file);

}  // namespace orvalen
