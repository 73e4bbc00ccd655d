#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "image.hpp"

namespace orvalen::tools {

// The image as a PNG file: 8-bit RGBA, no ancillary chunks, so the same pixels always
// give the same bytes.
Result<std::string> encodePng(const Image& image);

// The pixels of a PNG file as straight RGBA, or nothing when it is no readable PNG.
std::optional<Image> decodePng(std::string_view file);

}  // namespace orvalen::tools
