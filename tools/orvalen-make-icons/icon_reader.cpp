/*
 * Reads the headers and directories of PNG, ICO and ICNS data without decoding pixels. readIco and
 * readIcns cut a file into its images; the data of an ICO image can then go to
 * readIconImageHeader, which tells PNG from bitmap by the signature and leaves PNG data to
 * readPngHeader. Sizes and offsets are checked against the input before the bytes they point at
 * are read, and the first violation fails the whole read.
 */
#include "icon_reader.hpp"

#include "byte_writer.hpp"

namespace orvalen::tools {
namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

}  // namespace

// Multiplies the depth of one channel by the number of channels, so 8-bit RGBA gives 32. A palette
// pixel counts its index, not the colour it stands for, and an unknown colour type gives 0.
int PngHeader::bitsPerPixel() const {
  switch (colourType) {
    case 0:
      return bitDepth;  // grey
    case 2:
      return bitDepth * 3;  // RGB
    case 3:
      return bitDepth;  // palette
    case 4:
      return bitDepth * 2;  // grey and alpha
    case 6:
      return bitDepth * 4;  // RGBA
    default:
      return 0;
  }
}

Result<PngHeader> readPngHeader(std::string_view file) {
  using Answer = Result<PngHeader>;
  // Signature, then the IHDR chunk: length 13, type, width, height, depth, colour type.
  if (file.size() < 8 + 8 + 13 || file.substr(0, 8) != kPngSignature) {
    return Answer::failure(ErrorKind::InvalidData, "no PNG signature");
  }
  if (getBig(file, 8, 4) != 13 || file.substr(12, 4) != "IHDR") {
    return Answer::failure(ErrorKind::InvalidData, "the first chunk is not IHDR");
  }
  PngHeader header;
  header.width = getBig(file, 16, 4);
  header.height = getBig(file, 20, 4);
  header.bitDepth = static_cast<std::uint8_t>(file[24]);
  header.colourType = static_cast<std::uint8_t>(file[25]);
  return header;
}

Result<std::vector<IcoEntry>> readIco(std::string_view file) {
  using Answer = Result<std::vector<IcoEntry>>;
  if (file.size() < 6)
    return Answer::failure(ErrorKind::InvalidData, "shorter than an icon directory");
  if (getLittle(file, 0, 2) != 0 || getLittle(file, 2, 2) != 1) {
    return Answer::failure(ErrorKind::InvalidData, "not an icon file (reserved word or type)");
  }
  const std::size_t count = getLittle(file, 4, 2);
  // Two images need 6 + 32 = 38 bytes; past this check the entry fields can be read without
  // further tests.
  if (file.size() < 6 + 16 * count)
    return Answer::failure(ErrorKind::InvalidData, "directory runs past the end");
  std::vector<IcoEntry> entries;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 6 + 16 * i;
    IcoEntry entry;
    entry.width = static_cast<int>(getLittle(file, at, 1));
    entry.height = static_cast<int>(getLittle(file, at + 1, 1));
    // One byte can't hold 256, so the format writes it as 0.
    if (entry.width == 0) entry.width = 256;
    if (entry.height == 0) entry.height = 256;
    entry.planes = static_cast<int>(getLittle(file, at + 4, 2));
    entry.bitCount = static_cast<int>(getLittle(file, at + 6, 2));
    const std::size_t size = getLittle(file, at + 8, 4);
    const std::size_t offset = getLittle(file, at + 12, 4);
    // Testing offset against the file size first keeps the unsigned subtraction from wrapping. An
    // image may not start inside the directory either.
    if (offset < 6 + 16 * count || offset > file.size() || size > file.size() - offset) {
      return Answer::failure(ErrorKind::InvalidData,
                             "image " + std::to_string(i) + " lies outside the file");
    }
    entry.data = file.substr(offset, size);
    entries.push_back(entry);
  }
  return entries;
}

Result<IconImageHeader> readIconImageHeader(std::string_view data) {
  using Answer = Result<IconImageHeader>;
  // Data shorter than eight bytes gives a shorter view, which compares unequal and falls through
  // to the bitmap checks.
  if (data.substr(0, 8) == kPngSignature) {
    const auto png = readPngHeader(data);
    if (!png) return Answer(png.failed());
    return IconImageHeader{true, static_cast<int>(png.value().width),
                           static_cast<int>(png.value().height), png.value().bitsPerPixel()};
  }
  if (data.size() < 40 || getLittle(data, 0, 4) < 40) {
    return Answer::failure(ErrorKind::InvalidData, "neither a PNG nor a bitmap header");
  }
  if (getLittle(data, 12, 2) != 1)
    return Answer::failure(ErrorKind::InvalidData, "a bitmap with more than one plane");
  if (getLittle(data, 16, 4) != 0)
    return Answer::failure(ErrorKind::InvalidData, "a compressed bitmap");
  // An icon's bitmap counts colour and mask rows together, so 64 here means a picture 32 pixels
  // high.
  const auto height = static_cast<int>(getLittle(data, 8, 4));
  if (height % 2 != 0)
    return Answer::failure(ErrorKind::InvalidData, "a bitmap height without the mask rows");
  return IconImageHeader{false, static_cast<int>(getLittle(data, 4, 4)), height / 2,
                         static_cast<int>(getLittle(data, 14, 2))};
}

Result<std::vector<IcnsElementView>> readIcns(std::string_view file) {
  using Answer = Result<std::vector<IcnsElementView>>;
  if (file.size() < 8 || file.substr(0, 4) != "icns")
    return Answer::failure(ErrorKind::InvalidData, "no icns magic");
  if (getBig(file, 4, 4) != file.size()) {
    return Answer::failure(ErrorKind::InvalidData, "the stated length is not the file's");
  }
  std::vector<IcnsElementView> elements;
  for (std::size_t at = 8; at < file.size();) {
    if (file.size() - at < 8)
      return Answer::failure(ErrorKind::InvalidData, "a truncated element header");
    const std::size_t length = getBig(file, at + 4, 4);
    // The length includes the 8-byte header, so 108 means 100 bytes of data. A length of 0 would
    // keep the loop in place forever, and one below 8 would make length - 8 wrap.
    if (length < 8 || length > file.size() - at) {
      return Answer::failure(ErrorKind::InvalidData,
                             "element " + std::to_string(elements.size()) + " runs past the end");
    }
    // The data is a view into the file, so the caller's buffer must outlive the result.
    elements.push_back({std::string(file.substr(at, 4)), file.substr(at + 8, length - 8)});
    at += length;
  }
  return elements;
}

}  // namespace orvalen::tools
