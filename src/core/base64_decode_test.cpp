#include "core/base64_decode.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

TEST(Base64DecodeTest, DecodesExactlyTheCanonicalTexts) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"", std::string()},
      {"QQ==", std::string("A")},
      {"QUI=", std::string("AB")},
      {"QUJD", std::string("ABC")},
      {"AP8A", std::string("\x00\xff\x00", 3)},
      {"+/+/", std::string("\xfb\xff\xbf")},
      {"dW50cnVzdGVkIGNvbW1lbnQ6IGE=", std::string("untrusted comment: a")},
      // Padding missing, short, too long or inside.
      {"QQ", std::nullopt},
      {"QQ=", std::nullopt},
      {"QUI", std::nullopt},
      {"QQ===", std::nullopt},
      {"Q===", std::nullopt},
      {"====", std::nullopt},
      {"QQ==QQ==", std::nullopt},
      {"QU=D", std::nullopt},
      // Bits left over that padding should have made zero.
      {"QR==", std::nullopt},
      {"QUJ=", std::nullopt},
      // The URL-safe alphabet, white space and other characters.
      {"-_-_", std::nullopt},
      {"QUJD\n", std::nullopt},
      {" QUJD", std::nullopt},
      {"QU JD", std::nullopt},
      // Bytes above 127, which libsodium's decoder takes for digits where char is signed.
      {"QUJ\xC3", std::nullopt},
      {"QUJ\xAF", std::nullopt},
      {"A", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(decodeStrictBase64(text), expected) << '"' << text << '"';
  }
}

TEST(Base64DecodeTest, EveryByteValueComesBack) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Encoded here, plainly, three bytes at a time.
  std::string text;
  for (std::size_t i = 0; i < all.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, all.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      group = (group << 8) | (k < n ? static_cast<std::uint8_t>(all[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      text += k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
  }
  EXPECT_EQ(decodeStrictBase64(text), all);
}

}  // namespace
}  // namespace orvalen
