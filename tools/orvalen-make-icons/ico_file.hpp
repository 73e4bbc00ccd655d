#pragma once

#include <string>
#include <vector>

#include "core/result.hpp"
#include "image.hpp"

namespace orvalen::tools {

// A Windows icon file holding `images` in the given order, each with 32 bits a pixel:
// sizes up to 255 as bottom-up BGRA bitmaps with their transparency mask, 256 as PNG
// (the form Windows expects for its large icons).
Result<std::string> encodeIco(const std::vector<Image>& images);

}  // namespace orvalen::tools
