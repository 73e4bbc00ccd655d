/*
 * Holds the icon files committed under icons/ against what iconFiles and renderBrandIcon draw now.
 * The first test ties the folder to the generator in both directions, byte for byte. The following
 * ones load the committed files again through the separate readers and check sizes and formats,
 * and for the PNG and ICO files the pixels too. The last test damages copies in memory to show
 * that the readers refuse them, so the folder itself is only read.
 */
#include "icon_set.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "assets/brand_icon.hpp"
#include "byte_writer.hpp"
#include "icon_reader.hpp"
#include "png_file.hpp"

namespace orvalen::tools {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
const fs::path kIcons = fs::path(ORVALEN_SOURCE_DIR) / "icons";

// A file that cannot be opened gives an empty string, so a missing icon shows up as a mismatch or
// an unreadable header. Binary mode keeps line-end bytes as they are.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pixels of an icon's bitmap, back in top-down RGBA, and whether its mask marks
// exactly the fully transparent pixels.
struct DecodedBitmap {
  std::vector<std::uint8_t> rgba;
  bool maskMatchesAlpha = true;
};
// Reads without bounds checks, so the caller first has to make sure that data holds the header, n
// rows of pixels and n mask rows.
DecodedBitmap decodeIconBitmap(std::string_view data, int size) {
  const auto n = static_cast<std::size_t>(size);
  // The header begins with its own length, and no palette follows it at 32 bits a pixel, so the
  // pixels start right there: at 40 for a BITMAPINFOHEADER.
  const std::size_t pixels = getLittle(data, 0, 4);
  // A mask row takes one bit a pixel, padded to a multiple of four bytes: 24 columns need 4 bytes,
  // 48 columns need 8.
  const std::size_t maskRowBytes = (n + 31) / 32 * 4;
  const std::size_t mask = pixels + n * n * 4;
  DecodedBitmap decoded;
  decoded.rgba.resize(n * n * 4);
  for (std::size_t row = 0; row < n; ++row) {
    // Bitmap rows are stored bottom up: with 16 rows, picture row 0 is file row 15. The mask
    // follows the same order.
    const std::size_t fileRow = n - 1 - row;
    for (std::size_t column = 0; column < n; ++column) {
      const std::size_t from = pixels + (fileRow * n + column) * 4;
      std::uint8_t* to = &decoded.rgba[(row * n + column) * 4];
      // The file order is blue, green, red, alpha, so red and blue change places.
      to[0] = static_cast<std::uint8_t>(data[from + 2]);
      to[1] = static_cast<std::uint8_t>(data[from + 1]);
      to[2] = static_cast<std::uint8_t>(data[from]);
      to[3] = static_cast<std::uint8_t>(data[from + 3]);
      const auto maskByte =
          static_cast<std::uint8_t>(data[mask + fileRow * maskRowBytes + column / 8]);
      // The leftmost pixel is the highest bit: column 10 is tested with 0x20 in byte 1 of its row.
      const bool transparent = (maskByte & (0x80 >> (column % 8))) != 0;
      if (transparent != (to[3] == 0)) decoded.maskMatchesAlpha = false;
    }
  }
  return decoded;
}

TEST(IconFiles, TheCommittedFilesAreTheToolsDrawingOfTheBrandMark) {
  const auto files = iconFiles();
  ASSERT_TRUE(files.ok()) << files.error();
  std::set<std::string> generated;
  for (const IconFile& file : files.value()) {
    generated.insert(file.path);
    EXPECT_TRUE(readFile(kIcons / file.path) == file.bytes)
        << "icons/" << file.path << " differs from the drawing: run `make icons`";
  }
  // Nothing stale either: every file in icons/ is one the tool makes.
  for (const auto& entry : fs::recursive_directory_iterator(kIcons)) {
    if (!entry.is_regular_file()) continue;
    // generic_string puts "/" between folders on every platform, as IconFile::path does.
    EXPECT_TRUE(generated.count(fs::relative(entry.path(), kIcons).generic_string()))
        << entry.path() << " is not made by orvalen-make-icons";
  }
}

TEST(IconFiles, PngFilesAreRgbaOfTheirNamedSize) {
  struct Case {
    const char* path;
    std::uint32_t size;
  };
  const Case cases[] = {
      {"32x32.png", 32},
      {"128x128.png", 128},
      {"128x128@2x.png", 256},
      {"hicolor/16x16/apps/com.orvalen.studio.png", 16},
      {"hicolor/24x24/apps/com.orvalen.studio.png", 24},
      {"hicolor/32x32/apps/com.orvalen.studio.png", 32},
      {"hicolor/48x48/apps/com.orvalen.studio.png", 48},
      {"hicolor/64x64/apps/com.orvalen.studio.png", 64},
      {"hicolor/128x128/apps/com.orvalen.studio.png", 128},
      {"hicolor/256x256/apps/com.orvalen.studio.png", 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string file = readFile(kIcons / c.path);
    const auto header = readPngHeader(file);
    ASSERT_TRUE(header.ok()) << header.error();
    EXPECT_EQ(header.value().width, c.size);
    EXPECT_EQ(header.value().height, c.size);
    EXPECT_EQ(header.value().bitDepth, 8);
    EXPECT_EQ(header.value().colourType, 6);  // RGBA
    const auto decoded = decodePng(file);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(decoded->rgba == renderBrandIcon(static_cast<int>(c.size)));
  }
}

TEST(IconFiles, TheWindowsIconHoldsSixImagesOf32Bits) {
  // The entries' data only views into this string, so it has to outlive them.
  const std::string file = readFile(kIcons / "icon.ico");
  const auto entries = readIco(file);
  ASSERT_TRUE(entries.ok()) << entries.error();
  std::vector<int> sizes;
  for (const IcoEntry& entry : entries.value()) {
    SCOPED_TRACE(entry.width);
    sizes.push_back(entry.width);
    EXPECT_EQ(entry.height, entry.width);
    EXPECT_EQ(entry.planes, 1);
    EXPECT_EQ(entry.bitCount, 32);
    const auto image = readIconImageHeader(entry.data);
    ASSERT_TRUE(image.ok()) << image.error();
    EXPECT_EQ(image.value().width, entry.width);
    EXPECT_EQ(image.value().height, entry.width);
    EXPECT_EQ(image.value().bitsPerPixel, 32);
    const std::vector<std::uint8_t> expected = renderBrandIcon(entry.width);
    if (image.value().png) {
      const auto decoded = decodePng(entry.data);
      ASSERT_TRUE(decoded.has_value());
      EXPECT_TRUE(decoded->rgba == expected);
    } else {
      const std::size_t n = static_cast<std::size_t>(entry.width);
      // Guards the unchecked reads of decodeIconBitmap: header, pixels and mask rows must add up
      // exactly, for 16 pixels 40 + 1024 + 64 = 1128 bytes.
      ASSERT_EQ(entry.data.size(), 40 + n * n * 4 + (n + 31) / 32 * 4 * n);
      const DecodedBitmap decoded = decodeIconBitmap(entry.data, entry.width);
      EXPECT_TRUE(decoded.rgba == expected);
      EXPECT_TRUE(decoded.maskMatchesAlpha);
    }
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 256}));
}

TEST(IconFiles, TheAppleIconHoldsPngsOfTheSizesTheirTypesStandFor) {
  // Pixel sizes of the PNG-based icns types; ic11 to ic14 and ic10 are the "@2x" ones.
  const std::map<std::string, std::uint32_t> typeSizes = {
      {"icp4", 16},   {"icp5", 32}, {"icp6", 64}, {"ic07", 128}, {"ic08", 256}, {"ic09", 512},
      {"ic10", 1024}, {"ic11", 32}, {"ic12", 64}, {"ic13", 256}, {"ic14", 512},
  };
  const std::string file = readFile(kIcons / "icon.icns");
  const auto elements = readIcns(file);
  ASSERT_TRUE(elements.ok()) << elements.error();
  std::set<std::string> types;
  for (const IcnsElementView& element : elements.value()) {
    SCOPED_TRACE(element.type);
    EXPECT_TRUE(types.insert(element.type).second) << "twice";
    const auto size = typeSizes.find(element.type);
    // Has to end the test on an unknown type, since size is dereferenced below.
    ASSERT_NE(size, typeSizes.end()) << "not a PNG icon type";
    const auto header = readPngHeader(element.data);
    ASSERT_TRUE(header.ok()) << header.error();
    EXPECT_EQ(header.value().width, size->second);
    EXPECT_EQ(header.value().height, size->second);
    EXPECT_EQ(header.value().bitsPerPixel(), 32);
  }
  // icp6 and ic11 to ic14 may be absent, but when present they still have to pass the checks
  // above.
  for (const char* needed : {"icp4", "icp5", "ic07", "ic08", "ic09", "ic10"}) {
    EXPECT_TRUE(types.count(needed)) << needed << " missing";
  }
}

TEST(IconReader, RefusesDamagedFiles) {
  const std::string ico = readFile(kIcons / "icon.ico");
  const std::string icns = readFile(kIcons / "icon.icns");
  const std::string png = readFile(kIcons / "32x32.png");
  EXPECT_FALSE(readIco(ico.substr(0, ico.size() - 1)).ok()) << "last image cut short";
  // The s suffix keeps the zero bytes, which would end a plain C string at once. The six bytes
  // replace the file header: reserved 0, type 2, count 1.
  EXPECT_FALSE(readIco("\0\0\2\0\1\0"s + ico.substr(6)).ok()) << "a cursor, not an icon";
  EXPECT_FALSE(readIcns(icns.substr(0, icns.size() - 1)).ok()) << "last element cut short";
  std::string overlong = icns;
  overlong[overlong.size() - 1 - 4] ^= 1;  // some byte of the last PNG, not a header
  EXPECT_TRUE(readIcns(overlong).ok()) << "the reader checks structure, not PNG contents";
  std::string badLength = icns;
  // The low byte of a big-endian number: 8 bytes of file header come first, then 4 of type and 4
  // of length.
  badLength[15] = static_cast<char>(badLength[15] + 1);  // the first element's length
  EXPECT_FALSE(readIcns(badLength).ok()) << "elements no longer fill the file";
  EXPECT_FALSE(readPngHeader(png.substr(1)).ok()) << "no signature";
}

}  // namespace
}  // namespace orvalen::tools
