/*
 * Checks a presented token against each configured one, collecting differences in bits instead of
 * branching on them.
 */
#include "http/token_guard.hpp"

#include <algorithm>

namespace sorterra {

bool constantTimeEquals(std::string_view a, std::string_view b) {
  // Unequal lengths set a bit at once, so "bet" cannot match "beta" whatever the loop finds.
  unsigned difference = a.size() == b.size() ? 0U : 1U;
  const std::size_t length = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < length; ++i) {
    const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
    const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
    difference |= static_cast<unsigned>(x ^ y);
  }
  return difference == 0;
}

bool TokenGuard::accepts(std::string_view presented) const {
  // Needed because an empty configured token would otherwise equal an empty presented one.
  if (presented.empty()) return false;
  bool accepted = false;
  // Every token is compared, also after a match.
  for (const std::string& token : tokens_) accepted |= constantTimeEquals(presented, token);
  return accepted;
}

}  // namespace sorterra
