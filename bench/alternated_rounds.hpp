#pragma once
// A figure of parity: two pieces of work timed in turns by the CPU time of this
// thread (so that other work on a shared machine does not decide it), the one that
// starts swapped every round. The figure is the median over the rounds of the
// measured work's time over the anchor's time in the same round, with the quartiles
// of those ratios; printed as a budgeted line for the summary of `make bench`
// (bench/budget-line.mjs gives the form).
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace orvalen::bench {

inline double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct AlternatedRounds {
  std::vector<double> measured;  // seconds, one a round
  std::vector<double> anchor;
};

// One round of each first, not counted, then `rounds` counted ones.
inline AlternatedRounds alternate(const std::function<void()>& measured,
                                  const std::function<void()>& anchor, int rounds) {
  const auto timed = [](const std::function<void()>& work) {
    const double start = threadCpuSeconds();
    work();
    return threadCpuSeconds() - start;
  };
  timed(measured);
  timed(anchor);
  AlternatedRounds result;
  for (int round = 0; round < rounds; ++round) {
    if (round % 2 == 0) {
      result.measured.push_back(timed(measured));
      result.anchor.push_back(timed(anchor));
    } else {
      result.anchor.push_back(timed(anchor));
      result.measured.push_back(timed(measured));
    }
  }
  return result;
}

// The value below which the fraction `p` of the values lies (nearest rank), as the
// page's benchmarks take it (bench/figures.mjs).
inline double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(p * static_cast<double>(values.size()));
  return values[std::min(values.size() - 1, rank)];
}

struct Parity {
  double ratio;
  double lowerQuartile;
  double upperQuartile;
  std::size_t rounds;
};

inline Parity pairedRatio(const AlternatedRounds& samples) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < samples.measured.size(); ++i) {
    ratios.push_back(samples.measured[i] / samples.anchor[i]);
  }
  return Parity{percentile(ratios, 0.5), percentile(ratios, 0.25), percentile(ratios, 0.75),
                ratios.size()};
}

inline void printBudgetLine(const std::string& what, const Parity& parity, double budget) {
  std::printf("budget\t%s\t%.2f\t%.2f\t×\tquartiles %.2f–%.2f over %zu alternated rounds\n",
              what.c_str(), parity.ratio, budget, parity.lowerQuartile, parity.upperQuartile,
              parity.rounds);
  std::fflush(stdout);
}

}  // namespace orvalen::bench
