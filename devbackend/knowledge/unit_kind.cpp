/*
 * Judges single sentences by word counts and fixed German and English phrases, without grammar or
 * state, so the three tests can be called in any order.
 */
#include "knowledge/unit_kind.hpp"

#include <array>
#include <string>

#include "text/utf8.hpp"
#include "text/words.hpp"

namespace sorterra {
namespace {

constexpr std::size_t kMinWords = 4;
constexpr std::size_t kMinContentWords = 2;
constexpr std::size_t kMaxTermWords = 4;

// Matched against lowered text, so entries must be lower case. The spaces at both ends keep to
// whole words: "das ist einfach" does not contain " ist ein ".
constexpr std::array kDefiningPhrases = std::to_array<std::string_view>({
    " ist ein ",
    " ist eine ",
    " sind ",
    " bezeichnet ",
    " bedeutet ",
    " nennt man ",
    " versteht man ",
    " is a ",
    " is an ",
    " are ",
    " means ",
    " refers to ",
});

}  // namespace

bool looksLikeDefinition(std::string_view sentence) {
  const std::string lower = lowerUtf8(sentence);
  // The space after the colon keeps times such as "10:30" out.
  if (const auto colon = lower.find(": "); colon != std::string::npos && colon > 0) {
    const std::string_view term = std::string_view(lower).substr(0, colon);
    const std::string_view rest = std::string_view(lower).substr(colon + 2);
    if (countWords(term) <= kMaxTermWords && countWords(rest) >= 3) return true;
  }
  for (const std::string_view phrase : kDefiningPhrases) {
    // Trying the first occurrence is enough, since a later one has no fewer words before it.
    const auto at = lower.find(phrase);
    if (at != std::string::npos && at > 0 &&
        countWords(std::string_view(lower).substr(0, at)) <= kMaxTermWords) {
      return true;
    }
  }
  return false;
}

bool carriesInformation(std::string_view sentence) {
  return countWords(sentence) >= kMinWords && contentWords(sentence).size() >= kMinContentWords;
}

bool isQuestion(std::string_view sentence) {
  // Looks behind closing marks, so a sentence ending in ?") still counts as a question.
  while (!sentence.empty() && (sentence.back() == ' ' || sentence.back() == '"' ||
                               sentence.back() == ')' || sentence.back() == '\'')) {
    sentence.remove_suffix(1);
  }
  return !sentence.empty() && sentence.back() == '?';
}

}  // namespace sorterra
