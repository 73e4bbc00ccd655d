#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace orvalen::tools {

// Readers of the icon formats' headers, for checking files made elsewhere: the
// committed icons and the resources of a built Windows executable.

struct PngHeader {
  std::uint32_t width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  int bitsPerPixel() const;  // bit depth times the channels of the colour type
};
Result<PngHeader> readPngHeader(std::string_view file);

// One image of an ICO file as its directory entry describes it.
struct IcoEntry {
  int width = 0, height = 0;  // an entry's 0 stands for 256
  int planes = 0, bitCount = 0;
  std::string_view data;  // a bitmap (BITMAPINFOHEADER first) or a PNG file
};
// Checks the directory (reserved word, type 1) and that every image lies inside the file.
Result<std::vector<IcoEntry>> readIco(std::string_view file);

// What an icon image's own header says about it.
struct IconImageHeader {
  bool png = false;
  int width = 0, height = 0;  // of the picture: a bitmap's height without its mask rows
  int bitsPerPixel = 0;
};
// A bitmap must be uncompressed with one plane; a PNG must start with its signature.
Result<IconImageHeader> readIconImageHeader(std::string_view data);

struct IcnsElementView {
  std::string type;
  std::string_view data;
};
// Checks the magic, that the stated length is the file's and that the elements fill
// the file exactly.
Result<std::vector<IcnsElementView>> readIcns(std::string_view file);

}  // namespace orvalen::tools
