/*
 * Turns a text into weighted features and compares two texts by the features they share. The
 * constructor limits the text, takes its content words, cuts their endings and adds up weights for
 * stems and trigrams. It then scales the weights to length 1, which lets `similarity` get by with
 * a plain dot product.
 */
#include "knowledge/similarity.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "text/words.hpp"

namespace sorterra {
namespace {

constexpr double kWordWeight = 1.0;
constexpr double kTrigramWeight = 0.3;
// Counted in bytes, so an umlaut counts as two.
constexpr std::size_t kMinStemBytes = 4;

// The first match wins, so an ending must stand before any shorter one it ends with: "ungen"
// before "en" and "n".
constexpr std::array kEndings = std::to_array<std::string_view>({
    "ungen",
    "ung",
    "en",
    "er",
    "es",
    "em",
    "e",
    "n",
    "s",
});

// Splits a UTF-8 word into its characters, each as its byte sequence.
std::vector<std::string_view> characters(std::string_view word) {
  std::vector<std::string_view> result;
  std::size_t pos = 0;
  while (pos < word.size()) {
    std::size_t next = pos + 1;
    while (next < word.size() && (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80) ++next;
    result.push_back(word.substr(pos, next - pos));
    pos = next;
  }
  return result;
}

bool isContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string_view leadingText(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  std::size_t end = max_bytes;
  // A blank right at the limit ends the last whole word; otherwise go back to one.
  const std::size_t blank = text.find_last_of(" \t\n\r", end);
  // The search includes the byte at the limit: "eins zwei drei" cut at 9 gives "eins zwei". A
  // blank at position 0 is ignored, as it would leave an empty text.
  if (blank != std::string_view::npos && blank > 0) return text.substr(0, blank);
  while (end > 0 && isContinuationByte(text[end])) --end;
  // The loop above backs up to the first byte of a character: "ääää" cut at 5 gives the 4 bytes of
  // "ää".
  return text.substr(0, end);
}

std::string stemWord(std::string_view lower_word) {
  for (const std::string_view ending : kEndings) {
    // At most one ending goes, and four bytes must remain. "tagen" is too short to lose "en" but
    // loses "n" and becomes "tage".
    if (lower_word.size() >= ending.size() + kMinStemBytes && lower_word.ends_with(ending)) {
      return std::string(lower_word.substr(0, lower_word.size() - ending.size()));
    }
  }
  return std::string(lower_word);
}

TextVector::TextVector(std::string_view text) {
  for (const std::string& word : contentWords(leadingText(text, kMaxVectorTextBytes))) {
    const std::string stem = stemWord(word);
    // The prefixes keep a stem and an equal trigram apart in the one map. Repeated words add up.
    weights_["w:" + stem] += kWordWeight;
    std::vector<std::string_view> chars = characters(stem);
    // The markers make the edges of a word count: "preis" gives "^pr", "pre", "rei", "eis" and
    // "is$". Even a stem of one character yields a trigram.
    chars.insert(chars.begin(), "^");
    chars.push_back("$");
    for (std::size_t i = 0; i + 3 <= chars.size(); ++i) {
      std::string trigram = "t:";
      for (std::size_t k = i; k < i + 3; ++k) trigram.append(chars[k]);
      weights_[trigram] += kTrigramWeight;
    }
  }
  double norm = 0;
  for (const auto& [feature, weight] : weights_) norm += weight * weight;
  norm = std::sqrt(norm);
  // A text without content words has no features and norm 0; dividing is skipped and `empty()`
  // holds. For the stem "preis" alone the norm is the root of 1 + 5 * 0.09, about 1.2.
  if (norm > 0) {
    for (auto& [feature, weight] : weights_) weight /= norm;
  }
}

double TextVector::similarity(const TextVector& other) const {
  // Walks the smaller map and looks up in the larger, which takes fewer steps for the same sum.
  const auto& smaller = weights_.size() <= other.weights_.size() ? weights_ : other.weights_;
  const auto& larger = weights_.size() <= other.weights_.size() ? other.weights_ : weights_;
  double dot = 0;
  for (const auto& [feature, weight] : smaller) {
    if (const auto found = larger.find(feature); found != larger.end())
      dot += weight * found->second;
  }
  // Rounding can push the sum for equal texts slightly above 1.
  return std::clamp(dot, 0.0, 1.0);
}

}  // namespace sorterra
