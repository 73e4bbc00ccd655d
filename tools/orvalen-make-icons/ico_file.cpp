#include "ico_file.hpp"

#include <stdexcept>

#include "byte_writer.hpp"
#include "png_file.hpp"

namespace orvalen::tools {
namespace {

constexpr std::uint32_t kDirectorySize = 6;
constexpr std::uint32_t kEntrySize = 16;
constexpr std::uint32_t kBitmapHeaderSize = 40;

// BITMAPINFOHEADER and the pixels as an icon stores them: the height counts the colour
// rows and the mask rows, rows run from the bottom, and the 1-bit mask marks the
// fully transparent pixels for programs that ignore the alpha channel.
std::string encodeBitmap(const Image& image) {
  const auto size = static_cast<std::uint32_t>(image.size);
  const std::uint32_t maskRowBytes = (size + 31) / 32 * 4;
  std::string out;
  putLittle(out, kBitmapHeaderSize, 4);
  putLittle(out, size, 4);
  putLittle(out, size * 2, 4);
  putLittle(out, 1, 2);   // planes
  putLittle(out, 32, 2);  // bits a pixel
  putLittle(out, 0, 4);   // BI_RGB: uncompressed
  putLittle(out, size * size * 4 + maskRowBytes * size, 4);
  putLittle(out, 0, 4);  // pixels per metre, x and y
  putLittle(out, 0, 4);
  putLittle(out, 0, 4);  // colours used, important
  putLittle(out, 0, 4);
  for (std::uint32_t row = size; row-- > 0;) {
    for (std::uint32_t column = 0; column < size; ++column) {
      const std::uint8_t* pixel = &image.rgba[(row * size + column) * 4];
      out += static_cast<char>(pixel[2]);
      out += static_cast<char>(pixel[1]);
      out += static_cast<char>(pixel[0]);
      out += static_cast<char>(pixel[3]);
    }
  }
  for (std::uint32_t row = size; row-- > 0;) {
    std::string mask(maskRowBytes, '\0');
    for (std::uint32_t column = 0; column < size; ++column) {
      if (image.rgba[(row * size + column) * 4 + 3] == 0) {
        mask[column / 8] = static_cast<char>(mask[column / 8] | (0x80 >> (column % 8)));
      }
    }
    out += mask;
  }
  return out;
}

}  // namespace

Result<std::string> encodeIco(const std::vector<Image>& images) {
  std::vector<std::string> bodies;
  for (const Image& image : images) {
    if (image.size < 1 || image.size > 256) {
      return Result<std::string>::failure(ErrorKind::InvalidArgument, "icon size out of range");
    }
    bodies.push_back(image.size == 256 ? ORVALEN_TRY(encodePng(image)) : encodeBitmap(image));
  }
  std::string out;
  putLittle(out, 0, 2);  // reserved
  putLittle(out, 1, 2);  // type: icon
  putLittle(out, static_cast<std::uint32_t>(images.size()), 2);
  auto offset = static_cast<std::uint32_t>(kDirectorySize + kEntrySize * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const auto side = static_cast<std::uint32_t>(images[i].size % 256);  // 0 stands for 256
    putLittle(out, side, 1);
    putLittle(out, side, 1);
    putLittle(out, 0, 1);   // no palette
    putLittle(out, 0, 1);   // reserved
    putLittle(out, 1, 2);   // planes
    putLittle(out, 32, 2);  // bits a pixel
    putLittle(out, static_cast<std::uint32_t>(bodies[i].size()), 4);
    putLittle(out, offset, 4);
    offset += static_cast<std::uint32_t>(bodies[i].size());
  }
  for (const std::string& body : bodies) out += body;
  return out;
}

}  // namespace orvalen::tools
