/*
 * Counts expanded text against its limit and throws before the total would pass it.
 */
#include "extract/text_budget.hpp"

namespace sorterra {

void TextBudget::spend(std::size_t bytes) {
  // Compared by subtraction, as spent_ + bytes could overflow; spent_ never exceeds max_bytes_, so
  // the difference cannot wrap.
  if (bytes > max_bytes_ - spent_) {
    throw ExtractionRefused("sie ergäbe mehr als " + std::to_string(max_bytes_ / (1024 * 1024)) +
                            " MiB Text");
  }
  spent_ += bytes;
}

}  // namespace sorterra
