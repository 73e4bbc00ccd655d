/*
 * Draws 64 random bits from a generator shared by all callers, hence the lock, and writes them as
 * hex with leading zeros kept.
 */
#include "knowledge/unit_ids.hpp"

#include <cstdint>
#include <mutex>
#include <random>

namespace sorterra {

std::string newUnitId() {
  static std::mutex mutex;
  static std::mt19937_64 generator{std::random_device{}()};
  std::uint64_t value = 0;
  {
    std::lock_guard lock(mutex);
    value = generator();
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id = "u-";
  for (int shift = 60; shift >= 0; shift -= 4) id += kHex[(value >> shift) & 0xF];
  return id;
}

}  // namespace sorterra
