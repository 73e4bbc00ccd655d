#include "tunnel/tunnel_state.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace orvalen {
namespace {

constexpr const char* kPoisoned = "poisoned lock: another task failed inside";

TEST(TunnelState, AHolderThatFailsMarksTheLockForGood) {
  TunnelState state;
  EXPECT_THROW(
      {
        auto guard = state.lock();
        ASSERT_TRUE(guard.ok());
        throw std::runtime_error("failed while holding the lock");
      },
      std::runtime_error);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto again = state.lock();
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error(), kPoisoned);
  }
}

TEST(TunnelState, HoldersThatFinishLeaveTheLockUsable) {
  TunnelState state;
  { ASSERT_TRUE(state.lock().ok()); }
  {
    // Failing and recovering inside is not failing.
    auto guard = state.lock();
    ASSERT_TRUE(guard.ok());
    try {
      throw std::runtime_error("handled inside");
    } catch (const std::runtime_error&) {
    }
  }
  // A lock taken while an unrelated exception is already unwinding, and given back
  // in the same unwinding, was not failed by its holder.
  try {
    struct TakesTheLockWhileUnwinding {
      TunnelState& state;
      ~TakesTheLockWhileUnwinding() { EXPECT_TRUE(state.lock().ok()); }
    } unwinding{state};
    throw std::runtime_error("unrelated");
  } catch (const std::runtime_error&) {
  }
  const auto guard = state.lock();
  ASSERT_TRUE(guard.ok()) << guard.error();
}

}  // namespace
}  // namespace orvalen
