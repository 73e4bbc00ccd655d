#pragma once

#include <string>
#include <vector>

#include "core/result.hpp"

namespace orvalen::tools {

struct IconFile {
  std::string path;  // inside icons/, with "/" between folders
  std::string bytes;
};

// Every file of icons/, all drawn from the one brand mark: the bundle icons
// (32x32.png, 128x128.png, 128x128@2x.png, icon.icns, icon.ico) and the sizes of the
// freedesktop hicolor theme, hicolor/<N>x<N>/apps/com.orvalen.studio.png.
Result<std::vector<IconFile>> iconFiles();

}  // namespace orvalen::tools
