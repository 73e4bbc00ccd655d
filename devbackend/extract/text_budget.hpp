#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sorterra {

// A file refused while it was being read because it would expand beyond a limit;
// what() says why, in German, as the end of a sentence ("sie ergäbe mehr als …").
class ExtractionRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text one upload may yield, spent as it is expanded: a shared string that 600
// cells repeat costs 600 times, so a small file cannot make gigabytes of text.
class TextBudget {
 public:
  explicit TextBudget(std::size_t max_bytes) : max_bytes_(max_bytes) {}

  // Counts `bytes` more; ExtractionRefused once the total passes the budget.
  void spend(std::size_t bytes);
  // Appends `more` to `text` after counting it.
  void append(std::string& text, std::string_view more) {
    spend(more.size());
    text += more;
  }

 private:
  std::size_t max_bytes_;
  std::size_t spent_ = 0;
};

}  // namespace sorterra
