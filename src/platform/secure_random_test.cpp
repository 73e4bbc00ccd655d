#include "platform/secure_random.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

namespace orvalen {
namespace {

TEST(SecureRandomTest, DrawsDifferentBytesEveryTime) {
  std::set<std::array<std::uint8_t, 16>> seen;
  for (int i = 0; i < 8; ++i) {
    std::array<std::uint8_t, 16> bytes{};
    ASSERT_TRUE(secureRandomBytes(bytes).ok());
    seen.insert(bytes);
  }
  EXPECT_EQ(seen.size(), 8u);
  EXPECT_FALSE(seen.contains(std::array<std::uint8_t, 16>{}));
}

// Large requests may be answered in parts by the system; every byte must be drawn.
TEST(SecureRandomTest, FillsLargeRequestsToTheEnd) {
  std::vector<std::uint8_t> bytes(1 << 20, 0);
  ASSERT_TRUE(secureRandomBytes(bytes).ok());
  // A zero run of 64 bytes at the end would mean the tail was never written.
  std::size_t zeros = 0;
  for (std::size_t i = bytes.size() - 64; i < bytes.size(); ++i) zeros += bytes[i] == 0;
  EXPECT_LT(zeros, 64u);
  EXPECT_TRUE(secureRandomBytes(std::span<std::uint8_t>{}).ok());
}

}  // namespace
}  // namespace orvalen
