#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace sorterra {

// Only this much of a text feeds its vector: every character becomes several features,
// and a query or unit of megabytes would take gigabytes. A unit or question is far
// shorter; a longer text is still told apart by its beginning.
inline constexpr std::size_t kMaxVectorTextBytes = 16 * 1024;

// A text as a sparse vector of unit length: its meaningful words (with common endings
// cut) and their character trigrams, so that "nachfassen" and "nachgefasst" still meet.
class TextVector {
 public:
  // Reads at most the first kMaxVectorTextBytes of `text`, up to a word's end.
  explicit TextVector(std::string_view text);

  // Cosine similarity, 0 (nothing in common) to 1 (the same words).
  double similarity(const TextVector& other) const;
  bool empty() const { return weights_.empty(); }

 private:
  std::unordered_map<std::string, double> weights_;
};

// The first `max_bytes` of `text` at most, ending before the word that would cross the
// limit (or inside it, at a character boundary, when the first word is that long).
std::string_view leadingText(std::string_view text, std::size_t max_bytes);

// Cuts common German and English inflection endings from a lower-case word.
std::string stemWord(std::string_view lower_word);

}  // namespace sorterra
