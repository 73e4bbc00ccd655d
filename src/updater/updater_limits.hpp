#pragma once

#include <chrono>
#include <cstdint>

namespace orvalen {

// What an update server may cost this copy, whatever it sends: how much is read and
// how long anything is waited for. The page's own "timeout" replaces `manifestWhole`
// or `packageWhole` for its request. Tests shorten them.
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

}  // namespace orvalen
