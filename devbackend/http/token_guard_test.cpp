/*
 * Tests the token check with exact matches, near misses and empty values on either side.
 */
#include "http/token_guard.hpp"

#include <gtest/gtest.h>

namespace sorterra {
namespace {

TEST(TokenGuard, AcceptsEveryConfiguredTokenAndNothingElse) {
  const TokenGuard guard({"alpha-token", "beta"});
  // The refused rows cover a prefix, an extension, different case, a trailing blank and two tokens
  // joined by a comma.
  const struct {
    const char* presented;
    bool accepted;
  } cases[] = {
      {"alpha-token", true}, {"beta", true},          {"", false},
      {"alpha", false},      {"alpha-token2", false}, {"Alpha-Token", false},
      {"bet", false},        {"beta ", false},        {"alpha-token,beta", false},
  };
  for (const auto& c : cases) EXPECT_EQ(guard.accepts(c.presented), c.accepted) << c.presented;
}

TEST(TokenGuard, EmptyConfiguredTokenDoesNotOpenTheDoor) {
  EXPECT_FALSE(TokenGuard({""}).accepts(""));
}

}  // namespace
}  // namespace sorterra
