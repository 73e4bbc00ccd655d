#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace sorterra {

// A text as a sparse vector of unit length: its meaningful words (with common endings
// cut) and their character trigrams, so that "nachfassen" and "nachgefasst" still meet.
class TextVector {
 public:
  explicit TextVector(std::string_view text);

  // Cosine similarity, 0 (nothing in common) to 1 (the same words).
  double similarity(const TextVector& other) const;
  bool empty() const { return weights_.empty(); }

 private:
  std::unordered_map<std::string, double> weights_;
};

// Cuts common German and English inflection endings from a lower-case word.
std::string stemWord(std::string_view lower_word);

}  // namespace sorterra
