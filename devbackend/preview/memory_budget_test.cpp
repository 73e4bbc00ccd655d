#include "preview/memory_budget.hpp"

#include <gtest/gtest.h>

#include <future>

namespace sorterra {
namespace {

using std::chrono::milliseconds;

TEST(MemoryBudget, GrantsInTurnWhatFitsAndGivesItBackWhenAShareGoes) {
  MemoryBudget budget(100, 3);
  auto first = budget.ask(60);
  auto second = budget.ask(60);
  auto third = budget.ask(10);
  ASSERT_TRUE(first && second && third);
  EXPECT_TRUE(first->awaitGrant(milliseconds(0)));
  EXPECT_FALSE(second->awaitGrant(milliseconds(0)));
  // The small one waits behind the large one, which would else wait for ever.
  EXPECT_FALSE(third->awaitGrant(milliseconds(0)));
  EXPECT_EQ(second->ahead(), 0U);
  EXPECT_EQ(third->ahead(), 1U);

  auto granted =
      std::async(std::launch::async, [&] { return second->awaitGrant(milliseconds(10000)); });
  first.reset();
  EXPECT_TRUE(granted.get());
  EXPECT_TRUE(third->awaitGrant(milliseconds(0)));
}

TEST(MemoryBudget, RefusesAPlaceWhenTheLineIsFullAndTakesNoMoreThanItHolds) {
  MemoryBudget budget(100, 1);
  auto held = budget.ask(1000);  // more than the whole: the whole
  ASSERT_TRUE(held);
  EXPECT_EQ(held->bytes(), 100U);
  EXPECT_TRUE(held->awaitGrant(milliseconds(0)));
  auto waiting = budget.ask(1);
  ASSERT_TRUE(waiting);
  EXPECT_FALSE(budget.lineHasRoom());
  EXPECT_FALSE(budget.ask(1));
  // A waiting share that goes leaves its place.
  waiting.reset();
  EXPECT_TRUE(budget.lineHasRoom());
}

}  // namespace
}  // namespace sorterra
