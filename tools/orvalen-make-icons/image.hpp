#pragma once

#include <cstdint>
#include <vector>

namespace orvalen::tools {

// A square picture: straight (not premultiplied) RGBA, 8 bits a channel, row by row
// from the top.
struct Image {
  int size = 0;
  std::vector<std::uint8_t> rgba;
};

}  // namespace orvalen::tools
