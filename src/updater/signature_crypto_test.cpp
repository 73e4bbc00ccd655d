/*
 * Holds the hash and the signature check to published answers, written as hex and turned into byte
 * arrays by one helper. The valid signatures must be accepted first; then copies of them, each
 * with one part altered, must be refused. Both tests begin with ready(), because the primitives
 * need the library started.
 */
#include "updater/signature_crypto.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

// Two digits make one byte: "786a" gives 0x78, 0x6a. The length is checked first because a longer
// text would otherwise be cut silently to its first N bytes.
template <std::size_t N>
std::array<std::uint8_t, N> fromHex(std::string_view hex) {
  if (hex.size() != 2 * N) throw std::invalid_argument("hex length");
  std::array<std::uint8_t, N> bytes{};
  for (std::size_t i = 0; i < N; ++i) {
    bytes[i] = static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
  }
  return bytes;
}

// The backends are checked against published answers, so that libsodium and libgcrypt
// are known to compute the same thing.
TEST(SignatureCryptoTest, Blake2b512GivesThePublishedDigests) {
  ASSERT_TRUE(signature_crypto::ready().ok());
  const std::pair<std::string, std::string_view> cases[] = {
      {"",
       "786a02f742015903c6c6fd852552d272912f4740e15847618a86e217f71f5419d25e1031afee585313896444934"
       "eb04b903a685b1448b755d56f701afe9be2ce"},
      {"abc",
       "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de453"
       "3cc9518d38aa8dbf1925ab92386edd4009923"},
  };
  for (const auto& [data, digest] : cases) {
    EXPECT_EQ(signature_crypto::blake2b512(data), fromHex<64>(digest)) << '"' << data << '"';
  }
}

// RFC 8032, section 7.1, tests 1 and 2.
struct Ed25519Vector {
  std::array<std::uint8_t, 32> publicKey;
  std::string message;
  std::array<std::uint8_t, 64> signature;
};
// These constants are filled during start-up, outside any test, so a hex text of the wrong length
// throws where no test can catch it.
const Ed25519Vector kTest1{
    fromHex<32>("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a"), "",
    fromHex<64>("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bac"
                "c61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b")};
const Ed25519Vector kTest2{
    fromHex<32>("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c"), "\x72",
    fromHex<64>("92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e"
                "458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00")};

TEST(SignatureCryptoTest, Ed25519AcceptsThePublishedSignaturesAndNothingElse) {
  ASSERT_TRUE(signature_crypto::ready().ok());
  for (const Ed25519Vector* v : {&kTest1, &kTest2}) {
    EXPECT_TRUE(signature_crypto::verifyEd25519(v->signature, v->message, v->publicKey));
  }
  // A signature is R in bytes 0 to 31 followed by S in bytes 32 to 63, so changing byte 0 touches
  // only R and changing byte 40 only S.
  auto flippedR = kTest2.signature;
  flippedR[0] ^= 0x01;
  auto flippedS = kTest2.signature;
  flippedS[40] ^= 0x01;
  // S beyond the group order: the same signature in a form that must be refused.
  auto large = kTest1.signature;
  // S is little-endian, so byte 63 is its highest: 0x0b becomes 0xfb, while the group order has
  // 0x10 there.
  large[63] |= 0xF0;
  struct Case {
    const char* name;
    const Ed25519Vector& v;
    std::array<std::uint8_t, 64> signature;
    std::string message;
    std::array<std::uint8_t, 32> key;
  };
  // Each case departs from a valid triple of signature, message and key in one of the three. The
  // longer message is built with an explicit length of 2, as its zero byte would otherwise end the
  // string and leave the signed message.
  const Case cases[] = {
      {"R changed", kTest2, flippedR, kTest2.message, kTest2.publicKey},
      {"S changed", kTest2, flippedS, kTest2.message, kTest2.publicKey},
      {"S not reduced", kTest1, large, kTest1.message, kTest1.publicKey},
      {"other message", kTest2, kTest2.signature, "\x73", kTest2.publicKey},
      {"message longer", kTest2, kTest2.signature, std::string("\x72\x00", 2), kTest2.publicKey},
      {"other key", kTest2, kTest2.signature, kTest2.message, kTest1.publicKey},
      {"the other test's signature", kTest2, kTest1.signature, kTest2.message, kTest2.publicKey},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(signature_crypto::verifyEd25519(c.signature, c.message, c.key)) << c.name;
  }
}

}  // namespace
}  // namespace orvalen
