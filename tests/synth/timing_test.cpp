/*
 * Checks that human timing wanders slowly instead of jumping at random. PlayerDrift is sampled
 * directly for its period, spread and memory; then a whole recording is arranged and the distance
 * of its hits from an even grid is measured. The seeds and the recording are fixed, while the
 * limits are statistical and leave room around the expected values.
 */
#include "synth/timing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "synth/arrangement.h"
#include "synth/rhythm_book.h"

namespace rp::synth {
namespace {

TEST(PlayerDrift, RepeatsWithTheLoop) {
  Rng rng(11);
  const PlayerDrift drift(6.0, 0.25, rng);
  for (double t : {0.0, 0.37, 2.5, 5.99}) EXPECT_NEAR(drift.at(t), drift.at(t + 6.0), 1e-9);
}

TEST(PlayerDrift, HasUnitSpreadAndMemory) {
  Rng rng(5);
  const double loop = 40.0, step = 0.125;
  const PlayerDrift drift(loop, 2 * step, rng);
  std::vector<double> x;
  // 40 s in steps of 0.125 s gives 320 samples.
  for (int i = 0; i * step < loop; ++i) x.push_back(drift.at(i * step));
  double sum = 0, sq = 0, lag = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sum += x[i];
    sq += x[i] * x[i];
    if (i > 0) lag += x[i] * x[i - 1];
  }
  const double n = static_cast<double>(x.size());
  EXPECT_NEAR(std::sqrt(sq / n - (sum / n) * (sum / n)), 1.0, 0.25);
  // This is the correlation of each sample with the one before. Independent values would give
  // about 0, with a scatter near 0.06 for 320 samples, so 0.3 is well clear of chance.
  EXPECT_GT(lag / sq, 0.3);  // neighbours lean the same way: not white jitter
}

// Doums on every step, so every hit has a grid position to be measured from.
Recording even_doums(double humanise_ms) {
  nlohmann::json doc = nlohmann::json::parse(
      R"({"bases": {"b": {"name": "B", "arabic": "ب", "meter": "4/4", "strokes": "D D D D D D D D"}},
          "recordings": {"even": {"base": "b", "bpm": 100, "cycles": 8, "humanise_ms": )" +
      std::to_string(humanise_ms) + "}}}");
  return parse_rhythm_book(doc).recordings.at("even");
}

struct SpreadCase {
  const char* name;
  double humanise_ms;
};

class TimingSpread : public testing::TestWithParam<SpreadCase> {};

TEST_P(TimingSpread, IsAFewCorrelatedMilliseconds) {
  const Recording rec = even_doums(GetParam().humanise_ms);
  const Arrangement plan = arrange(rec);
  const double step = static_cast<double>(plan.cycle_samples) / 8.0;
  std::vector<double> ms;
  for (std::size_t i = 0; i < plan.hits.size(); ++i) {
    // Hit i is measured against grid step i, which needs exactly one hit a step, in order of time.
    // A step is 115200 / 8 = 14400 samples, and a hit 144 samples late counts as 3 ms.
    ms.push_back((static_cast<double>(plan.hits[i].at) - i * step) * 1e3 / kSampleRate);
  }
  double mean = 0;
  // The mean is taken out below, so playing steadily early or late does not count as spread.
  for (double d : ms) mean += d / ms.size();
  double var = 0, lag = 0;
  for (std::size_t i = 0; i < ms.size(); ++i) {
    var += (ms[i] - mean) * (ms[i] - mean);
    if (i > 0) lag += (ms[i] - mean) * (ms[i - 1] - mean);
  }
  const double sd = std::sqrt(var / ms.size());
  EXPECT_GE(sd, 2.0);
  EXPECT_LE(sd, 8.0);
  EXPECT_GT(lag / var, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Humanise, TimingSpread,
                         testing::Values(SpreadCase{"tightest_shipped", 1.5},
                                         SpreadCase{"default", 3.0},
                                         SpreadCase{"loosest_shipped", 5.0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rp::synth
