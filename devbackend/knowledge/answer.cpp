/*
 * Builds a reply by quoting the best-ranked units, and cuts a finished text into small pieces.
 * `composeAnswer` lets `rankUnits` do the scoring and then walks the hits from the best down.
 * `answerPieces` works on any text and shares no state with it.
 */
#include "knowledge/answer.hpp"

#include "knowledge/ranking.hpp"
#include "knowledge/unit_json.hpp"

namespace sorterra {
namespace {

// Stricter than search: an answer built on a faint match would mislead.
constexpr double kAnswerMinScore = 0.2;
constexpr std::size_t kMaxSources = 3;
// Units far behind the best one would only dilute the answer.
constexpr double kMinShareOfBest = 0.5;

}  // namespace

Answer composeAnswer(std::string_view question, const std::vector<nlohmann::json>& units) {
  Answer answer;
  const std::vector<ScoredUnit> hits = rankUnits(question, units, kAnswerMinScore, kMaxSources);
  if (hits.empty()) {
    answer.text = kNothingFoundAnswer;
    return answer;
  }
  const double best = hits.front().score;
  for (const auto& hit : hits) {
    // Hits come sorted, so the first weak one ends the loop: with a best score of 0.8, a hit at
    // 0.39 stops it. The best hit itself passes.
    if (hit.score < best * kMinShareOfBest) break;
    answer.text += answer.sources.empty() ? "Laut deiner Wissensdatenbank: " : "\n\nDazu passt: ";
    answer.text += unitText(hit.unit);
    answer.sources.push_back(hit.unit);
  }
  return answer;
}

// Blanks stay with the word before them, so joining restores the text exactly. A `words_per_piece`
// of 0 matches no count and gives one single piece.
std::vector<std::string> answerPieces(std::string_view text, std::size_t words_per_piece) {
  std::vector<std::string> pieces;
  std::string current;
  std::size_t words = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = pos;
    while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
    while (end < text.size() && (text[end] == ' ' || text[end] == '\n')) ++end;
    current.append(text.substr(pos, end - pos));
    pos = end;
    if (++words == words_per_piece) {
      pieces.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is emptied before reuse.
      current.clear();
      words = 0;
    }
  }
  if (!current.empty()) pieces.push_back(std::move(current));
  return pieces;
}

}  // namespace sorterra
