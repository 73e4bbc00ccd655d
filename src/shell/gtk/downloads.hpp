#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>

namespace orvalen::gtk {

// Saves every download the page starts into the download folder under its suggested
// name, or a free variant of it when that file exists.
void saveDownloadsToDownloadFolder(WebKitWebContext* context);

}  // namespace orvalen::gtk
