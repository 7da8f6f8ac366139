#include "synth/loudness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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
