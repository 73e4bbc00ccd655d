#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sorterra {

// Counts the meaningful words of a whole document, so that a unit's tags are the words
// that the document is about rather than words that happen to stand in one sentence.
// A word written with a capital inside a sentence (a German noun, a name) weighs one
// more: nouns name topics, adjectives and verbs rarely do.
class TermCounter {
 public:
  // One sentence at a time, so that its first word's capital is not taken for a noun.
  void addSentence(std::string_view sentence);
  std::size_t weight(const std::string& lower_word) const;

  // Up to `max_tags` of the text's meaningful words, heaviest in the document first;
  // on equal weight the word that comes first in the text wins.
  std::vector<std::string> salientWords(std::string_view text, std::size_t max_tags) const;

 private:
  std::unordered_map<std::string, std::size_t> counts_;
  std::unordered_set<std::string> capitalised_;
};

}  // namespace sorterra
