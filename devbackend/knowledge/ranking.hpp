#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace sorterra {

// Below this a search hit is noise: unrelated texts share a few trigrams.
inline constexpr double kSearchMinScore = 0.12;
// From this similarity on a proposed unit counts as already known.
inline constexpr double kDuplicateMinScore = 0.6;

struct ScoredUnit {
  nlohmann::json unit;
  double score = 0;
};

// The units that resemble `query` by at least `min_score`, best first (ties keep the
// order of `units`), at most `limit`. A unit scores by its question and text together,
// or by its question alone when that fits better.
std::vector<ScoredUnit> rankUnits(std::string_view query, const std::vector<nlohmann::json>& units,
                                  double min_score, std::size_t limit);

// For each proposal that resembles a stored unit by at least kDuplicateMinScore: a hint
// {unit_id, existing_text, score} naming the proposal and its closest stored unit.
nlohmann::json findDuplicates(const std::vector<nlohmann::json>& proposals,
                              const std::vector<nlohmann::json>& stored);

// Scores go out with three decimals; more only looks precise.
double roundScore(double score);

}  // namespace sorterra
