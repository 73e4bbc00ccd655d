/*
 * Turns an Image into PNG bytes in memory and back through libpng. encodePng drives the row-by-row
 * write interface: WriteStruct owns libpng's structs, writeRows feeds them and appendToString
 * collects the output, while an error travels as a PngError up to encodePng. decodePng uses the
 * simplified png_image interface, which reports errors by return value, so it needs none of these
 * helpers.
 */
#include "png_file.hpp"

#include <png.h>

#include <memory>

namespace orvalen::tools {
namespace {

void appendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

// Needed because libpng replaces a null flush function with one that treats the io pointer, here a
// std::string, as a FILE.
void noFlush(png_structp) {}

// libpng reports errors by longjmp unless the handler leaves by an exception, which
// encodePng catches: it goes no further than libpng's own frames.
struct PngError {
  std::string message;
};
[[noreturn]] void throwError(png_structp, png_const_charp message) {
  throw PngError{std::string("libpng: ") + message};
}

struct WriteStruct {
  png_structp png = nullptr;
  png_infop info = nullptr;
  WriteStruct() {
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, throwError, nullptr);
    if (png != nullptr) info = png_create_info_struct(png);
    // Destroying sets png to null, so the destructor's later call does nothing.
    if (info == nullptr) png_destroy_write_struct(&png, nullptr);
  }
  bool ok() const { return info != nullptr; }
  ~WriteStruct() { png_destroy_write_struct(&png, &info); }
  WriteStruct(const WriteStruct&) = delete;
  WriteStruct& operator=(const WriteStruct&) = delete;
};

void writeRows(const WriteStruct& write, const Image& image, std::string& out) {
  png_set_write_fn(write.png, &out, appendToString, noFlush);
  // The level shapes the compressed bytes, so after changing it the committed icons have to be
  // made again.
  png_set_compression_level(write.png, 9);
  png_set_IHDR(write.png, write.info, image.size, image.size, 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(write.png, write.info);
  for (int row = 0; row < image.size; ++row) {
    // libpng takes a non-const row but only reads it.
    auto* pixels =
        const_cast<std::uint8_t*>(&image.rgba[static_cast<std::size_t>(row) * image.size * 4]);
    png_write_row(write.png, pixels);
  }
  png_write_end(write.png, nullptr);
}

}  // namespace

Result<std::string> encodePng(const Image& image) {
  std::string out;
  WriteStruct write;
  if (!write.ok())
    return Result<std::string>::failure(ErrorKind::TooLarge, "libpng: out of memory");
  try {
    writeRows(write, image, out);
  } catch (const PngError& error) {
    return Result<std::string>::failure(ErrorKind::Internal, error.message);
  }
  return out;
}

std::optional<Image> decodePng(std::string_view file) {
  png_image reader{};
  reader.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&reader, file.data(), file.size())) return std::nullopt;
  const std::unique_ptr<png_image, decltype(&png_image_free)> cleanup(&reader, png_image_free);
  if (reader.width != reader.height) return std::nullopt;
  // Has to precede PNG_IMAGE_SIZE, which depends on it: RGBA takes four bytes a pixel, 4096 for a
  // 32-pixel square.
  reader.format = PNG_FORMAT_RGBA;
  Image image{static_cast<int>(reader.width), {}};
  image.rgba.resize(PNG_IMAGE_SIZE(reader));
  // A row stride of 0 means tightly packed rows from the top, the layout of Image.
  if (!png_image_finish_read(&reader, nullptr, image.rgba.data(), 0, nullptr)) {
    return std::nullopt;
  }
  return image;
}

}  // namespace orvalen::tools
