/*
 * Builds tiny picture files byte by byte and checks the sizes read from them, then checks that
 * extractText refuses pictures over the pixel limit. The builders write headers without any pixel
 * data, which is enough because imageSizes looks no further. So a picture of 900 megapixels costs
 * a few dozen bytes here.
 */
#include "extract/image_size.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "extract/text_extractor.hpp"
#include "tests/temp_dir.hpp"

namespace sorterra {
namespace {

// Highest byte first: big(300, 2) gives 01 2C, while little(300, 2) gives 2C 01.
std::string big(std::uint64_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

std::string little(std::uint64_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

std::string png(std::uint64_t width, std::uint64_t height) {
  // 13 is the length of the IHDR data: two sizes of 4 bytes and the 5 bytes at the end. Those hold
  // NULs, hence the string with an explicit length.
  return "\x89PNG\r\n\x1a\n" + big(13, 4) + "IHDR" + big(width, 4) + big(height, 4) +
         std::string("\x01\x00\x00\x00\x00", 5);
}

// Two pages: the second one's directory after the first one's.
std::string tiff(bool little_endian) {
  const auto n = [little_endian](std::uint64_t value, int bytes) {
    return little_endian ? little(value, bytes) : big(value, bytes);
  };
  // Two entries of 12 bytes between a count of 2 bytes and a next offset of 4, 30 bytes in all. A
  // SHORT fills half of its value field, so two zero bytes follow the width.
  const auto directory = [&](std::uint64_t width, std::uint64_t height, std::uint64_t next) {
    // Width as SHORT, height as LONG: both forms occur.
    return n(2, 2) + n(256, 2) + n(3, 2) + n(1, 4) + n(width, 2) + n(0, 2) + n(257, 2) + n(4, 2) +
           n(1, 4) + n(height, 4) + n(next, 4);
  };
  // The first directory starts at 8, behind the header, so the second one starts at 38.
  const std::string first = directory(2480, 3508, 8 + 30);
  return (little_endian ? std::string("II*\0", 4) : std::string("MM\0*", 4)) + n(8, 4) + first +
         directory(40000, 30000, 0);
}

std::string jpeg(std::uint64_t width, std::uint64_t height) {
  // The segment makes the reader jump by a length, and the FF FF after it makes it step over fill
  // bytes, before it meets the frame.
  const std::string app0 = "\xFF\xE0" + big(16, 2) + std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14);
  return "\xFF\xD8" + app0 + "\xFF\xFF" + "\xFF\xC2" + big(11, 2) + "\x08" + big(height, 2) +
         big(width, 2) + std::string("\x01\x01\x11\x00", 4);
}

// The WebP cases are filled to exactly 30 bytes, the least that webpSize reads. The cut PNG ends
// behind its width, so the height is missing although the signature is right.
TEST(ImageSize, IsReadFromTheHeaderOfEachFormat) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> sizes;  // empty: unreadable
  } cases[] = {
      {"png", png(30000, 30000), {{30000, 30000}}},
      {"jpeg", jpeg(4000, 3000), {{4000, 3000}}},
      {"gif", "GIF89a" + little(640, 2) + little(480, 2) + std::string(6, '\0'), {{640, 480}}},
      {"bmp",
       "BM" + std::string(12, '\0') + little(40, 4) + little(800, 4) +
           little(static_cast<std::uint32_t>(-600), 4),
       {{800, 600}}},
      {"tiff little-endian", tiff(true), {{2480, 3508}, {40000, 30000}}},
      {"tiff big-endian", tiff(false), {{2480, 3508}, {40000, 30000}}},
      {"webp lossy",
       "RIFF" + little(30, 4) + "WEBPVP8 " + little(10, 4) + std::string("\x30\x01\x00", 3) +
           "\x9d\x01\x2a" + little(1920, 2) + little(1080, 2),
       {{1920, 1080}}},
      {"webp lossless",
       "RIFF" + little(30, 4) + "WEBPVP8L" + little(10, 4) + "\x2f" +
           little((1023) | (767u << 14), 4) + std::string(5, '\0'),
       {{1024, 768}}},
      {"webp extended",
       "RIFF" + little(30, 4) + "WEBPVP8X" + little(10, 4) + little(0, 4) + little(9999, 3) +
           little(4999, 3),
       {{10000, 5000}}},
      {"a png cut short", png(1, 1).substr(0, 20), {}},
      {"a jpeg without a frame", "\xFF\xD8\xFF\xDA" + std::string(16, '\0'), {}},
      {"no image", "%PDF-1.4 kein Bild", {}},
  };
  const testing::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One name without an extension for all cases: the format has to come from the bytes.
    const auto file = dir.path() / "bild";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before imageSizes opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    const auto sizes = imageSizes(file);
    if (c.sizes.empty()) {
      EXPECT_FALSE(sizes);
      continue;
    }
    ASSERT_TRUE(sizes);
    ASSERT_EQ(sizes->size(), c.sizes.size());
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      EXPECT_EQ((*sizes)[i].width, c.sizes[i].first);
      EXPECT_EQ((*sizes)[i].height, c.sizes[i].second);
    }
  }
}

TEST(ImageSize, AnImageTooLargeForOcrIsRefusedBeforeOcrRuns) {
  const testing::TempDir dir;
  // The first page of the TIFF has about 8.7 megapixels and would pass the limit of 50; the second
  // has 1200. The refusal shows that later pages count too.
  const struct {
    const char* name;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"riesig.png", png(30000, 30000),
       "Das Bild ist zu groß für die Texterkennung: 30000 × 30000 Pixel (900 Megapixel; "
       "sorterra-dev liest Bilder bis 50 Megapixel)."},
      {"seiten.tif", tiff(true), "40000 × 30000 Pixel (1200 Megapixel"},
      {"kaputt.png", png(1, 1).substr(0, 20), "Das Bild lässt sich nicht lesen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir.path() / c.name, std::ios::binary) << c.bytes;
    const auto result = extractText(dir.path() / c.name, c.name);
    ASSERT_FALSE(result.ok());
    // A search rather than a comparison, since two of the cases give just a part of the message.
    EXPECT_NE(result.error().find(c.error), std::string::npos) << result.error();
  }
}

}  // namespace
}  // namespace sorterra
