#pragma once

#include <string>
#include <string_view>

namespace sorterra {

// A unit never holds more words than this; a passage that stays longer after
// condensing would be a verbatim copy and is dropped instead.
inline constexpr std::size_t kMaxUnitWords = 30;

// States a sentence in fewer words: asides in brackets, filler words and leading
// connectives go, the sentence starts with a capital and ends with a full stop.
std::string condenseSentence(std::string_view sentence);

// The same for a question, which keeps its question mark.
std::string condenseQuestion(std::string_view question);

}  // namespace sorterra
