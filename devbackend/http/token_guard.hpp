#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sorterra {

// Compares without an early exit, so the time taken does not tell how much of a
// guessed token was right.
bool constantTimeEquals(std::string_view a, std::string_view b);

// The configured access tokens; every route but the health probe asks it.
class TokenGuard {
 public:
  explicit TokenGuard(std::vector<std::string> tokens) : tokens_(std::move(tokens)) {}
  bool accepts(std::string_view presented) const;
  std::size_t count() const { return tokens_.size(); }

 private:
  std::vector<std::string> tokens_;
};

}  // namespace sorterra
