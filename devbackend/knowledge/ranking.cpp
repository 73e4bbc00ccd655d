/*
 * Compares texts through their `TextVector`, once to rank units against a query and once to match
 * proposals with stored units. Both functions test thresholds on the exact score and round only
 * what they hand out. Every unit is compared on each call; no index is kept.
 */
#include "knowledge/ranking.hpp"

#include <algorithm>
#include <cmath>

#include "knowledge/similarity.hpp"
#include "knowledge/unit_json.hpp"

namespace sorterra {

double roundScore(double score) {
  // 0.12345 becomes 123.45, then 123, then 0.123.
  return std::round(score * 1000.0) / 1000.0;
}

std::vector<ScoredUnit> rankUnits(std::string_view query, const std::vector<nlohmann::json>& units,
                                  double min_score, std::size_t limit) {
  const TextVector query_vector(query);
  std::vector<ScoredUnit> hits;
  // A query without meaningful words resembles nothing, so the units need not be scored.
  if (query_vector.empty()) return hits;
  for (const auto& unit : units) {
    double score = query_vector.similarity(TextVector(unitSearchText(unit)));
    // A query that is the unit's question is the best match there is, however long
    // the answer.
    if (const std::string question = unitQuestion(unit); !question.empty()) {
      score = std::max(score, query_vector.similarity(TextVector(question)));
    }
    // An exact score of 0.1996 misses a minimum of 0.2, although it would round to 0.2.
    if (score >= min_score) hits.push_back({unit, roundScore(score)});
  }
  // Sorts by the rounded scores: 0.5001 and 0.5004 are both 0.5 and keep the order of `units`,
  // which needs a stable sort.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const ScoredUnit& a, const ScoredUnit& b) { return a.score > b.score; });
  if (hits.size() > limit) hits.resize(limit);
  return hits;
}

nlohmann::json findDuplicates(const std::vector<nlohmann::json>& proposals,
                              const std::vector<nlohmann::json>& stored) {
  // Built once up front, since every proposal is compared with all of them.
  std::vector<TextVector> stored_vectors;
  stored_vectors.reserve(stored.size());
  for (const auto& unit : stored) stored_vectors.emplace_back(unitSearchText(unit));

  nlohmann::json hints = nlohmann::json::array();
  for (const auto& proposal : proposals) {
    const TextVector vector(unitSearchText(proposal));
    double best = 0;
    // An index past the end means that no stored unit has matched so far.
    std::size_t best_index = stored.size();
    for (std::size_t i = 0; i < stored.size(); ++i) {
      const double score = vector.similarity(stored_vectors[i]);
      // Strictly greater, so the earliest of equally close units wins.
      if (score > best) {
        best = score;
        best_index = i;
      }
    }
    if (best_index < stored.size() && best >= kDuplicateMinScore) {
      hints.push_back({{"unit_id", unitId(proposal)},
                       {"existing_text", unitText(stored[best_index])},
                       {"score", roundScore(best)}});
    }
  }
  return hints;
}

}  // namespace sorterra
