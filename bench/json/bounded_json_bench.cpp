// The bounded JSON reader over a list of 400,000 objects against the same reader over a
// list of as many numbers, taken in turns (bench/alternated_rounds.hpp): objects cost
// an allocation each where numbers cost none, but no more than 1.5 times as much once
// the reader is linear. Also the time per object at 100k and at 400k objects of the
// kind a review draft holds, which stays flat when the reading is linear. The time is
// the reading's: the value read is freed outside it, as its caller frees it later.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "alternated_rounds.hpp"
#include "core/bounded_json.hpp"

namespace orvalen {
namespace {

constexpr int kRounds = 15;
constexpr int kCount = 400000;
constexpr double kBudget = 1.5;
// 400k objects against 100k: the time per object may grow by a quarter at most.
constexpr double kGrowthBudget = 1.25;

// `count` items of `item`, comma-separated, in one list.
std::string listOf(const std::string& item, int count) {
  std::string text = "[";
  text.reserve(static_cast<std::size_t>(count) * (item.size() + 1) + 2);
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ',';
    text += item;
  }
  return text + "]";
}

// Reads `text` into `kept`, which the caller empties after the clock has stopped.
void readInto(const std::string& text, std::optional<Result<Json>>& kept) {
  kept.emplace(parseBoundedJson(text));
  if (!kept->ok()) {
    std::fprintf(stderr, "bounded JSON benchmark: %s\n", kept->error().c_str());
    std::exit(1);
  }
  benchmark::DoNotOptimize(*kept);
}

// The two readings in turns, each timed without the freeing of what it read.
bench::AlternatedRounds readInTurns(const std::string& measured, const std::string& anchor) {
  std::optional<Result<Json>> kept;
  std::vector<double> times[2];
  for (int round = -1; round < kRounds; ++round) {
    for (int turn = 0; turn < 2; ++turn) {
      const int which = (round + turn) % 2 == 0 ? 0 : 1;  // who starts swaps every round
      const double start = bench::threadCpuSeconds();
      readInto(which == 0 ? measured : anchor, kept);
      const double seconds = bench::threadCpuSeconds() - start;
      kept.reset();
      if (round >= 0) times[which].push_back(seconds);  // the first round warms up
    }
  }
  return bench::AlternatedRounds{times[0], times[1]};
}

}  // namespace
}  // namespace orvalen

int main() {
  using namespace orvalen;
  const std::string objects = listOf("{}", kCount);
  const std::string numbers = listOf("7", kCount);
  const bench::AlternatedRounds rounds = readInTurns(objects, numbers);
  std::printf(
      "%d empty objects: %.1f ms (quartiles %.1f–%.1f); %d numbers: %.1f ms (quartiles "
      "%.1f–%.1f)\n",
      kCount, bench::percentile(rounds.measured, 0.5) * 1e3,
      bench::percentile(rounds.measured, 0.25) * 1e3,
      bench::percentile(rounds.measured, 0.75) * 1e3, kCount,
      bench::percentile(rounds.anchor, 0.5) * 1e3, bench::percentile(rounds.anchor, 0.25) * 1e3,
      bench::percentile(rounds.anchor, 0.75) * 1e3);
  bench::printBudgetLine("bounded JSON reader, 400k objects vs 400k numbers",
                         bench::pairedRatio(rounds), kBudget);

  // Growth: the same kind of object a review draft holds, at a quarter and at the whole
  // count; the time per object of the larger over the smaller, in turns.
  const std::string unit =
      R"({"id":"u1","kind":"fakt","text":"Text","question":null,"tags":["a"]})";
  const int quarter = kCount / 4;
  const std::string small = listOf(unit, quarter);
  const std::string large = listOf(unit, kCount);
  bench::AlternatedRounds growth = readInTurns(large, small);
  for (double& seconds : growth.measured) seconds /= kCount;
  for (double& seconds : growth.anchor) seconds /= quarter;
  std::printf("unit-like objects: %.2f µs each at %d, %.2f µs each at %d\n",
              bench::percentile(growth.anchor, 0.5) * 1e6, quarter,
              bench::percentile(growth.measured, 0.5) * 1e6, kCount);
  bench::printBudgetLine("bounded JSON reader, time per object at 400k vs 100k",
                         bench::pairedRatio(growth), kGrowthBudget);
  return 0;
}
