#include "updater/updater_limits.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

using std::chrono::milliseconds;

TEST(RequestDeadline, ThePagesTimeoutOnlyShortensTheBuiltInOne) {
  const milliseconds builtIn(60'000);
  const struct {
    std::optional<milliseconds> page;
    milliseconds expected;
  } cases[] = {
      {std::nullopt, builtIn},
      {milliseconds(5'000), milliseconds(5'000)},
      {milliseconds(1), milliseconds(1)},
      {builtIn, builtIn},
      {milliseconds(60'001), builtIn},
      {milliseconds(INT32_MAX), builtIn},
      // No limit at all for libcurl, an instant failure for WinHTTP: neither is taken.
      {milliseconds(0), builtIn},
      {milliseconds(-1), builtIn},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(requestDeadline(c.page, builtIn), c.expected)
        << (c.page ? std::to_string(c.page->count()) : "none");
  }
}

}  // namespace
}  // namespace orvalen
