#pragma once

#include <string>
#include <vector>

#include "core/result.hpp"

namespace orvalen::tools {

// One image of an Apple icon file: its four-letter type (which fixes its pixel size)
// and its data, here always a PNG file.
struct IcnsElement {
  std::string type;
  std::string data;
};

Result<std::string> encodeIcns(const std::vector<IcnsElement>& elements);

}  // namespace orvalen::tools
