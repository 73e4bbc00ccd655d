/*
 * Tells the picture format by the first bytes and reads width and height from fixed places or, for
 * JPEG and TIFF, by following lengths and offsets in the file. imageSizes picks the reader; the
 * readers share one Bytes, which turns a read past the end into an empty optional that each of
 * them passes on. The file's own numbers decide where to read next, so both walks are bounded: by
 * a byte limit for JPEG, by a page limit and rising offsets for TIFF.
 */
#include "extract/image_size.hpp"

#include <array>
#include <fstream>
#include <string>

namespace sorterra {
namespace {

// A TIFF of more pages than this is no scan to read.
constexpr std::size_t kMaxTiffPages = 1000;
// JPEG keeps its size in a frame header after the metadata segments, which hold at most
// 64 KiB each; a picture whose size comes later than this is not read.
constexpr std::uint64_t kMaxJpegHeaderBytes = 4 * 1024 * 1024;

// Random access to the file in small pieces, so that a large picture is not loaded.
class Bytes {
 public:
  explicit Bytes(const std::filesystem::path& file) : in_(file, std::ios::binary) {}

  // `count` bytes at `offset`, or nothing when the file ends before.
  std::optional<std::string> at(std::uint64_t offset, std::size_t count) {
    std::string bytes(count, '\0');
    // An earlier read past the end leaves the stream failed, and it would then refuse every later
    // read.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(bytes.data(), static_cast<std::streamsize>(count));
    if (!in_ || static_cast<std::size_t>(in_.gcount()) != count) return std::nullopt;
    return bytes;
  }

 private:
  std::ifstream in_;
};

std::uint64_t byteAt(const std::string& bytes, std::size_t at) {
  // A plain char may be signed; without the cast, 0xFF would become a huge number in the 64-bit
  // value.
  return static_cast<unsigned char>(bytes[at]);
}

// The first byte weighs most: 01 2C gives 300. The caller makes sure that at + count lies within
// `bytes`.
std::uint64_t bigEndian(const std::string& bytes, std::size_t at, std::size_t count) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) value = (value << 8) | byteAt(bytes, at + i);
  return value;
}

std::uint64_t littleEndian(const std::string& bytes, std::size_t at, std::size_t count) {
  std::uint64_t value = 0;
  for (std::size_t i = count; i > 0; --i) value = (value << 8) | byteAt(bytes, at + i - 1);
  return value;
}

using Sizes = std::optional<std::vector<ImageSize>>;

Sizes one(std::uint64_t width, std::uint64_t height) {
  return std::vector<ImageSize>{{width, height}};
}

Sizes pngSize(Bytes& file) {
  // Signature, then the IHDR chunk: length, type, width and height.
  const auto head = file.at(8, 16);
  // Offsets in `head` are 8 less than in the file: the length is at 0, the type at 4, the width at
  // 8 and the height at 12.
  if (!head || head->substr(4, 4) != "IHDR") return std::nullopt;
  return one(bigEndian(*head, 8, 4), bigEndian(*head, 12, 4));
}

Sizes gifSize(Bytes& file) {
  // Width and height follow the six bytes of "GIF87a" or "GIF89a".
  const auto head = file.at(6, 4);
  if (!head) return std::nullopt;
  return one(littleEndian(*head, 0, 2), littleEndian(*head, 2, 2));
}

Sizes bmpSize(Bytes& file) {
  const auto head = file.at(14, 12);
  if (!head) return std::nullopt;
  if (littleEndian(*head, 0, 4) == 12) {  // the old OS/2 header, sizes of 16 bits
    return one(littleEndian(*head, 4, 2), littleEndian(*head, 6, 2));
  }
  // A negative height means rows from the top.
  const auto height = static_cast<std::int32_t>(littleEndian(*head, 8, 4));
  // The stored 32 bits are read as signed, so -600 becomes 600. Negating in 64 bits keeps the
  // smallest 32-bit number from overflowing.
  const auto width = static_cast<std::int32_t>(littleEndian(*head, 4, 4));
  return one(static_cast<std::uint64_t>(width < 0 ? -static_cast<std::int64_t>(width) : width),
             static_cast<std::uint64_t>(height < 0 ? -static_cast<std::int64_t>(height) : height));
}

Sizes jpegSize(Bytes& file) {
  // Starts behind the two bytes FF D8 that imageSizes has already seen.
  std::uint64_t at = 2;
  while (at < kMaxJpegHeaderBytes) {
    const auto marker = file.at(at, 4);
    if (!marker || byteAt(*marker, 0) != 0xFF) return std::nullopt;
    const std::uint64_t type = byteAt(*marker, 1);
    if (type == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // Markers without a length: the start, the end, restarts.
    if (type == 0xD8 || type == 0x01 || (type >= 0xD0 && type <= 0xD7)) {
      at += 2;
      continue;
    }
    if (type == 0xD9 || type == 0xDA) return std::nullopt;  // the end, or the data: no frame
    // The codes C4, C8 and CC lie in the same range but do not start a frame.
    const bool frame = type >= 0xC0 && type <= 0xCF && type != 0xC4 && type != 0xC8 && type != 0xCC;
    if (frame) {
      // Skips marker (2), length (2) and sample precision (1); the height comes before the width.
      const auto header = file.at(at + 5, 4);
      if (!header) return std::nullopt;
      return one(bigEndian(*header, 2, 2), bigEndian(*header, 0, 2));
    }
    // The length counts its own two bytes but not the marker: an APP0 segment at 2 with length 16
    // leads to 20.
    at += 2 + bigEndian(*marker, 2, 2);
  }
  return std::nullopt;
}

Sizes tiffSizes(Bytes& file, bool little) {
  const auto number = [little](const std::string& bytes, std::size_t at, std::size_t count) {
    return little ? littleEndian(bytes, at, count) : bigEndian(bytes, at, count);
  };
  const auto head = file.at(4, 4);
  if (!head) return std::nullopt;
  std::vector<ImageSize> pages;
  for (std::uint64_t directory = number(*head, 0, 4); directory != 0;) {
    // Gives up on the whole file instead of returning the first pages, so a caller does not take a
    // part for all.
    if (pages.size() == kMaxTiffPages) return std::nullopt;
    const auto count_bytes = file.at(directory, 2);
    if (!count_bytes) return std::nullopt;
    const std::uint64_t count = number(*count_bytes, 0, 2);
    // Each entry has 12 bytes, and the last 4 hold the offset of the next directory. The count has
    // 16 bits, so one read stays below 800 KB.
    const auto entries = file.at(directory + 2, static_cast<std::size_t>(count * 12 + 4));
    if (!entries) return std::nullopt;
    ImageSize page;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t entry = i * 12;
      const std::uint64_t tag = number(*entries, entry, 2);
      const std::uint64_t type = number(*entries, entry + 2, 2);
      // SHORT values sit left-aligned in the value field.
      const std::uint64_t value =
          type == 3 ? number(*entries, entry + 8, 2) : number(*entries, entry + 8, 4);
      // Tag 256 is the image width, 257 the image height.
      if (tag == 256) page.width = value;
      if (tag == 257) page.height = value;
    }
    if (page.width == 0 || page.height == 0) return std::nullopt;
    pages.push_back(page);
    const std::uint64_t next = number(*entries, static_cast<std::size_t>(count * 12), 4);
    if (next <= directory) break;  // a loop back is the end, not another page
    directory = next;
  }
  if (pages.empty()) return std::nullopt;
  return pages;
}

Sizes webpSize(Bytes& file) {
  // From the first chunk on: its name at 0, its length at 4, its data at 8. All three kinds need
  // these 18 bytes, so a file under 30 bytes has no size.
  const auto head = file.at(12, 18);
  if (!head) return std::nullopt;
  const std::string chunk = head->substr(0, 4);
  if (chunk == "VP8X") {
    // The canvas is stored less one, in 24 bits each: 9999 means 10000.
    return one(littleEndian(*head, 12, 3) + 1, littleEndian(*head, 15, 3) + 1);
  }
  if (chunk == "VP8L") {
    // Behind a signature byte come two sizes of 14 bits, each less one: 1023 and 767 mean 1024 ×
    // 768.
    const std::uint64_t bits = littleEndian(*head, 9, 4);
    return one((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
  }
  if (chunk == "VP8 ") {
    // The low 14 bits are the size; the upper two are a scaling hint.
    return one(littleEndian(*head, 14, 2) & 0x3FFF, littleEndian(*head, 16, 2) & 0x3FFF);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<ImageSize>> imageSizes(const std::filesystem::path& path) {
  Bytes file(path);
  // 12 bytes reach as far as the "WEBP" in a RIFF header; a shorter file counts as no picture.
  const auto start = file.at(0, 12);
  if (!start) return std::nullopt;
  if (start->starts_with("\x89PNG\r\n\x1a\n")) return pngSize(file);
  if (start->starts_with("\xFF\xD8")) return jpegSize(file);
  if (start->starts_with("GIF8")) return gifSize(file);
  if (start->starts_with("BM")) return bmpSize(file);
  // The explicit length matters: the NUL would otherwise end the literal early, here and in the
  // next line.
  if (start->starts_with(std::string("II*\0", 4))) return tiffSizes(file, true);
  if (start->starts_with(std::string("MM\0*", 4))) return tiffSizes(file, false);
  if (start->starts_with("RIFF") && start->substr(8, 4) == "WEBP") return webpSize(file);
  return std::nullopt;
}

}  // namespace sorterra
