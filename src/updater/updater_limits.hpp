#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

namespace orvalen {

// What an update server may cost this copy, whatever it sends: how much is read and
// how long anything is waited for. The page's own "timeout" can only shorten
// `manifestWhole` or `packageWhole` for its request (requestDeadline). Tests shorten them.
struct UpdaterLimits {
  std::uint64_t manifestBytes = 1024 * 1024;
  std::uint64_t packageBytes = 1024ull * 1024 * 1024;
  std::chrono::milliseconds connect = std::chrono::seconds(15);
  std::chrono::milliseconds firstByte = std::chrono::seconds(30);
  std::chrono::milliseconds manifestWhole = std::chrono::seconds(60);
  std::chrono::milliseconds stall = std::chrono::seconds(30);
  // A slow line may take long for a package, but never for ever.
  std::chrono::milliseconds packageWhole = std::chrono::hours(2);
};

// The whole deadline of one request: the page's timeout where it is shorter than the
// built-in one; none, zero or less leaves the built-in one, so that a page can never
// lift the limit (libcurl reads 0 as "none", WinHTTP as "at once").
inline std::chrono::milliseconds requestDeadline(std::optional<std::chrono::milliseconds> page,
                                                 std::chrono::milliseconds builtIn) {
  if (!page || page->count() <= 0) return builtIn;
  return std::min(*page, builtIn);
}

}  // namespace orvalen
