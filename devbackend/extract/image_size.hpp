#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace sorterra {

struct ImageSize {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::uint64_t pixels() const { return width * height; }
};

// The size of each picture in an image file (one, or each page of a TIFF), read from
// its header: PNG, JPEG, GIF, BMP, TIFF and WebP. Nothing when the file is none of
// these or its size cannot be read. Only a few header bytes are read, whatever the
// file claims, so that OCR is refused before a reader unpacks a gigapixel image.
std::optional<std::vector<ImageSize>> imageSizes(const std::filesystem::path& file);

}  // namespace sorterra
