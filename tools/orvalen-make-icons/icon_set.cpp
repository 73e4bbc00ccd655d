#include "icon_set.hpp"

#include <map>

#include "assets/brand_icon.hpp"
#include "icns_file.hpp"
#include "ico_file.hpp"
#include "png_file.hpp"

namespace orvalen::tools {
namespace {

// Renders each size once, however many files use it.
class Renderer {
 public:
  const Image& at(int size) {
    auto found = images_.find(size);
    if (found == images_.end()) {
      found = images_.emplace(size, Image{size, renderBrandIcon(size)}).first;
    }
    return found->second;
  }
  Result<std::string> png(int size) { return encodePng(at(size)); }

 private:
  std::map<int, Image> images_;
};

}  // namespace

Result<std::vector<IconFile>> iconFiles() {
  Renderer render;
  std::vector<IconFile> files = {
      {"32x32.png", ORVALEN_TRY(render.png(32))},
      {"128x128.png", ORVALEN_TRY(render.png(128))},
      {"128x128@2x.png", ORVALEN_TRY(render.png(256))},
  };

  // The icon group of the Windows executable and installer.
  std::vector<Image> windowsImages;
  for (const int size : {16, 24, 32, 48, 64, 256}) windowsImages.push_back(render.at(size));
  files.push_back({"icon.ico", ORVALEN_TRY(encodeIco(windowsImages))});

  // The PNG-based types of an Apple icon, with the "@2x" ones (ic11 to ic14, ic10)
  // for Retina screens.
  const std::pair<const char*, int> appleTypes[] = {
      {"icp4", 16},  {"ic11", 32},  {"icp5", 32},  {"ic12", 64},  {"ic07", 128},
      {"ic13", 256}, {"ic08", 256}, {"ic14", 512}, {"ic09", 512}, {"ic10", 1024},
  };
  std::vector<IcnsElement> appleElements;
  for (const auto& [type, size] : appleTypes) {
    appleElements.push_back({type, ORVALEN_TRY(render.png(size))});
  }
  files.push_back({"icon.icns", ORVALEN_TRY(encodeIcns(appleElements))});

  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string side = std::to_string(size);
    files.push_back({"hicolor/" + side + "x" + side + "/apps/com.orvalen.studio.png",
                     ORVALEN_TRY(render.png(size))});
  }
  return files;
}

}  // namespace orvalen::tools
