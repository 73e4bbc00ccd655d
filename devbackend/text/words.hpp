#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sorterra {

// The words of a text as written, in order.
std::vector<std::string> splitWords(std::string_view text);

// The words of a text, lower-cased, in order. Letters and digits form words; "E-Mail"
// gives "e" and "mail".
std::vector<std::string> lowerWords(std::string_view text);

// Number of blank-separated words, the measure for sentence length.
std::size_t countWords(std::string_view text);

// Function words of German and English that say nothing about a text's topic.
bool isStopWord(std::string_view lower_word);

// Words that carry meaning: no stop word, at least three letters, not only digits.
std::vector<std::string> contentWords(std::string_view text);

}  // namespace sorterra
