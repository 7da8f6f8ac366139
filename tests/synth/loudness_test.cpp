#include "synth/loudness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "synth/loop_loudness.h"
#include "synth/peak_limiter.h"
#include "synth/rhythm_types.h"

namespace rp::synth {
namespace {

// Quiet noise with a few loud clicks, one of them across the seam.
std::vector<float> clicks_over_noise() {
  std::vector<float> x(kSampleRate);
  for (std::size_t i = 0; i < x.size(); ++i) {
    x[i] = 0.05f * static_cast<float>(std::sin(i * 0.37) * std::sin(i * 0.011));
  }
  for (std::size_t at : {std::size_t{100}, std::size_t{20000}, x.size() - 3}) {
    for (std::size_t k = 0; k < 6; ++k) x[(at + k) % x.size()] += (k % 2 ? -1.8f : 1.8f);
  }
  return x;
}

// Decaying bursts of a tone every `every` samples on a ring of `n`.
std::vector<float> strokes(std::size_t n, std::size_t every, double level) {
  std::vector<float> x(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i % every) / kSampleRate;
    x[i] = static_cast<float>(level * std::exp(-t / 0.05) * std::sin(2400.0 * t + 0.001 * i));
  }
  return x;
}

struct MeterCase {
  std::string name;
  std::function<std::vector<float>()> make;
};

void PrintTo(const MeterCase& c, std::ostream* os) { *os << c.name; }

// What a meter reads over a minute of the loop played over and over.
double lufs_over_a_minute(const std::vector<float>& x) {
  std::vector<float> played;
  while (played.size() < std::size_t{60} * kSampleRate || played.size() < 3 * x.size()) {
    played.insert(played.end(), x.begin(), x.end());
  }
  return measure_level(played).lufs;
}

class LoopLoudnessAgrees : public testing::TestWithParam<MeterCase> {};

TEST_P(LoopLoudnessAgrees, WithLibebur128MeteringTheRepeats) {
  const std::vector<float> x = GetParam().make();
  LoopLoudness meter;
  EXPECT_NEAR(meter.lufs(x), lufs_over_a_minute(x), 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, LoopLoudnessAgrees,
    testing::Values(MeterCase{"ClicksOverNoise", clicks_over_noise},
                    MeterCase{"DenseStrokes", [] { return strokes(kSampleRate * 4, 7200, 0.3); }},
                    // One stroke in 3.3 s: most blocks near the relative gate.
                    MeterCase{"SparseStroke", [] { return strokes(158000, 158000, 0.5); }},
                    // Shorter than one 400 ms block: every block laps the ring.
                    MeterCase{"ShorterThanABlock", [] { return strokes(7000, 3500, 0.2); }}),
    [](const testing::TestParamInfo<MeterCase>& info) { return info.param.name; });

TEST(LoopLoudness, OfSilenceIsMinusInfinity) {
  LoopLoudness meter;
  EXPECT_EQ(meter.lufs(std::vector<float>(kSampleRate, 0.0f)), -INFINITY);
}

TEST(Limiter, ScalingFirstIsLimitingTheScaledSound) {
  const std::vector<float> x = clicks_over_noise();
  std::vector<float> scaled = x;
  for (float& s : scaled) s *= 0.7f;
  limit_peaks(scaled, 0.5, true, 0.05);
  PeakLimiter limiter(x, true, 0.05);
  std::vector<float> out;
  limiter.apply(x, 0.7, 0.5, out);
  for (std::size_t i = 0; i < x.size(); i += 97) EXPECT_NEAR(out[i], scaled[i], 1e-5) << i;
}

TEST(Limiter, HoldsTheCeilingAndLeavesQuietPartsAlone) {
  std::vector<float> x = clicks_over_noise();
  const std::vector<float> before = x;
  const double cut = limit_peaks(x, 0.5, true);
  EXPECT_GT(cut, 6.0);
  float top = 0;
  for (float s : x) top = std::max(top, std::abs(s));
  EXPECT_LE(top, 0.5f);
  // Half a second from any click the gain is back.
  EXPECT_NEAR(x[45000], before[45000], 1e-4);
}

TEST(Limiter, OnARingLooksAcrossTheSeam) {
  std::vector<float> x = clicks_over_noise();
  limit_peaks(x, 0.5, true);
  // The click that starts 3 samples before the end goes on at the start.
  EXPECT_LE(std::abs(x[0]), 0.5f);
  EXPECT_LE(std::abs(x[2]), 0.5f);
}

TEST(Levelling, BringsASoundToTheTargetUnderTheCeiling) {
  std::vector<float> x = clicks_over_noise();
  const Levelling result = level_to_target(x, true);
  const Level level = measure_level(x);
  EXPECT_NEAR(measure_loop_lufs(x), kTargetLufs, 0.05);
  EXPECT_LE(level.true_peak, kTruePeakCeilingDbtp + 0.01);
  EXPECT_GT(result.limiting_db, 0.0);
}

TEST(Levelling, StopsShortOfTheTargetRatherThanLimitPastTheBound) {
  std::vector<float> x = clicks_over_noise();
  const Levelling result = level_to_target(x, true, {.most_limiting_db = 2.0});
  const Level level = measure_level(x);
  EXPECT_LT(measure_loop_lufs(x), kTargetLufs - 0.5);
  EXPECT_LE(level.true_peak, kTruePeakCeilingDbtp + 0.01);
  EXPECT_LE(result.limiting_db, 2.1);
  EXPECT_GT(result.limiting_db, 1.5);
}

}  // namespace
}  // namespace rp::synth
