/*
 * Checks how a failure travels out of a function through ORVALEN_TRY and how Result guards its two
 * sides. Small helpers succeed or fail on purpose, and a counter handed in by pointer shows
 * whether the code behind a TRY still ran.
 */
#include "core/result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orvalen {
namespace {

Result<int> parsedCount(const std::string& text) {
  if (text.empty()) return Result<int>::failure(ErrorKind::InvalidArgument, "leer");
  return std::stoi(text);
}

// TRY inside a larger expression: the first failure leaves the function at once.
Result<int> sumOf(const std::string& a, const std::string& b, int* reached) {
  // C++ leaves the order of the two operands open, so the tests let only one of them fail; with
  // two failures the reported one would not be fixed.
  const int sum = ORVALEN_TRY(parsedCount(a)) + ORVALEN_TRY(parsedCount(b));
  *reached += 1;
  return sum;
}

Status stepThatFails() {
  return Status::failure(ErrorKind::Io, "Platte voll");
}

Result<std::string> afterStep(int* reached) {
  ORVALEN_TRY(stepThatFails());
  *reached += 1;
  return std::string("nie");
}

Result<std::unique_ptr<int>> movedOnly() {
  return std::make_unique<int>(7);
}

Result<int> fromMoveOnly() {
  // The unique_ptr has to be moved out of the result here, since a copy would not compile.
  auto owned = ORVALEN_TRY(movedOnly());
  return *owned;
}

TEST(ResultTest, TryIsAnExpressionAndHandsOnTheFailureWithItsKind) {
  int reached = 0;
  const auto both = sumOf("2", "3", &reached);
  ASSERT_TRUE(both.ok());
  EXPECT_EQ(both.value(), 5);
  EXPECT_EQ(reached, 1);

  // "2" parses and "" fails, so the counter keeps the 1 from the call before.
  const auto second = sumOf("2", "", &reached);
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.kind(), ErrorKind::InvalidArgument);
  EXPECT_EQ(second.error(), "leer");
  EXPECT_EQ(reached, 1);

  const auto other = afterStep(&reached);
  ASSERT_FALSE(other.ok());
  EXPECT_EQ(other.kind(), ErrorKind::Io);
  EXPECT_EQ(other.error(), "Platte voll");
  EXPECT_EQ(reached, 1);

  const auto owned = fromMoveOnly();
  ASSERT_TRUE(owned.ok());
  EXPECT_EQ(owned.value(), 7);
}

TEST(ResultDeathTest, ReadingTheWrongSideStopsWithTheFailureNamed) {
  const auto failed = Result<int>::failure(ErrorKind::TimedOut, "zu spät");
  // The pattern is a regular expression, hence the escaped parentheses.
  EXPECT_DEATH((void)failed.value(), "value\\(\\) on a failure \\(timed-out\\): zu spät");
  const Result<int> fine = 3;
  EXPECT_DEATH((void)fine.error(), "failed\\(\\) on a success");
}

}  // namespace
}  // namespace orvalen
