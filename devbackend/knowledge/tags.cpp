/*
 * Weighs words by how often the whole document uses them and picks a text's heaviest ones as tags.
 * Weights are read from the containers as they stand, so addSentence has to see the whole document
 * before salientWords is asked.
 */
#include "knowledge/tags.hpp"

#include <algorithm>

#include "text/utf8.hpp"
#include "text/words.hpp"

namespace sorterra {
namespace {

// Bytes, not letters: "tür" takes four bytes in UTF-8 and reaches the limit, "rad" does not.
constexpr std::size_t kMinTagBytes = 4;

}  // namespace

void TermCounter::addSentence(std::string_view sentence) {
  for (auto& word : contentWords(sentence)) ++counts_[std::move(word)];
  const std::vector<std::string> written = splitWords(sentence);
  for (std::size_t i = 1; i < written.size(); ++i) {
    const auto first = static_cast<unsigned char>(written[i][0]);
    // In UTF-8, Ä is C3 84 and passes; ß (C3 9F) and ä (C3 A4) do not.
    const bool capital =
        (first >= 'A' && first <= 'Z') || (first == 0xC3 && written[i].size() > 1 &&
                                           static_cast<unsigned char>(written[i][1]) < 0x9F);
    if (capital) capitalised_.insert(lowerUtf8(written[i]));
  }
}

std::size_t TermCounter::weight(const std::string& lower_word) const {
  const auto found = counts_.find(lower_word);
  const std::size_t count = found == counts_.end() ? 0 : found->second;
  // The bonus is one however often the capital was seen: three uses, two of them capitalised,
  // weigh 4.
  return count + (capitalised_.contains(lower_word) ? 1 : 0);
}

std::vector<std::string> TermCounter::salientWords(std::string_view text,
                                                   std::size_t max_tags) const {
  std::vector<std::string> candidates;
  for (auto& word : contentWords(text)) {
    if (word.size() >= kMinTagBytes &&
        std::find(candidates.begin(), candidates.end(), word) == candidates.end()) {
      candidates.push_back(std::move(word));
    }
  }
  std::stable_sort(
      candidates.begin(), candidates.end(),
      [this](const std::string& a, const std::string& b) { return weight(a) > weight(b); });
  if (candidates.size() > max_tags) candidates.resize(max_tags);
  return candidates;
}

}  // namespace sorterra
