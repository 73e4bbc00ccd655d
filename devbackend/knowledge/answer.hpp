#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace sorterra {

inline constexpr std::string_view kNothingFoundAnswer =
    "Dazu steht nichts in deiner Wissensdatenbank.";

struct Answer {
  std::vector<nlohmann::json> sources;  // the units the text rests on, best first
  std::string text;
};

// Answers `question` from `units` alone: the texts of the few units that fit best,
// or kNothingFoundAnswer with no sources when none fits.
Answer composeAnswer(std::string_view question, const std::vector<nlohmann::json>& units);

// Cuts a text into pieces of a few words for streaming; the pieces joined give the text.
std::vector<std::string> answerPieces(std::string_view text, std::size_t words_per_piece);

}  // namespace sorterra
