/*
 * Brings a mono buffer to the target loudness while holding its true peak under a ceiling. The
 * levelling step applies one gain, then alternates between measuring, limiting and correcting the
 * gain, because limiting lowers loudness and the correction can raise peaks again. The buffer is
 * changed in place throughout. The ring flag must match how the sound is played, since it decides
 * whether the limiter looks across the ends.
 */
#include "rhythm_synth/loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <stdexcept>

#include "rhythm_synth/rhythm_types.h"

namespace rp::synth {
namespace {

constexpr double kLookaheadSeconds = 0.002;
constexpr double kReleaseSeconds = 0.08;

double db(double x) { return 20.0 * std::log10(x); }
double from_db(double d) { return std::pow(10.0, d / 20.0); }

double peak(const std::vector<float>& x) {
  float p = 0;
  for (float s : x) p = std::max(p, std::abs(s));
  return p;
}

void scale(std::vector<float>& x, double gain) {
  for (float& s : x) s = static_cast<float>(s * gain);
}

}  // namespace

// Measures integrated loudness and true peak on a fresh meter, so no call depends on an earlier
// one.
Level measure_level(const std::vector<float>& samples) {
  std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> state(
      ebur128_init(1, kSampleRate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK),
      [](ebur128_state* s) { ebur128_destroy(&s); });
  if (!state) throw std::runtime_error("cannot start the loudness meter");
  ebur128_add_frames_float(state.get(), samples.data(), samples.size());
  // Integrated loudness is gated in blocks of 400 ms. A shorter sound would complete no block and
  // read as minus infinity, so silence fills it up to one.
  const std::size_t block = kSampleRate * 4 / 10;
  if (samples.size() < block) {
    const std::vector<float> silence(block - samples.size(), 0.0f);
    ebur128_add_frames_float(state.get(), silence.data(), silence.size());
  }
  Level level{};
  double tp = 0;
  ebur128_loudness_global(state.get(), &level.lufs);
  ebur128_true_peak(state.get(), 0, &tp);
  // The floor keeps the logarithm finite: digital silence reads as -240 dB.
  level.true_peak = db(std::max(tp, 1e-12));
  return level;
}

// Works on sample peaks, not true peaks, and returns the deepest gain reduction as a positive
// number of dB, or 0 if nothing exceeded the ceiling.
double limit_peaks(std::vector<float>& x, double ceiling, bool ring) {
  const auto n = static_cast<std::int64_t>(x.size());
  if (n == 0 || peak(x) <= ceiling) return 0.0;
  const auto look = static_cast<std::int64_t>(kLookaheadSeconds * kSampleRate);
  auto need = [&](std::int64_t i) {
    if (!ring && (i < 0 || i >= n)) return 1.0;
    const float s = std::abs(x[static_cast<std::size_t>(((i % n) + n) % n)]);
    return s > ceiling ? ceiling / s : 1.0;
  };
  // Lowest gain needed over the next `look` samples (a sliding minimum),
  // then averaged over `look`, so the gain is down in time for every peak.
  std::vector<double> lowest(static_cast<std::size_t>(n + look));  // from index -look
  // Gains rise from front to back, so the front is the minimum. Indices enter and leave once,
  // which keeps the scan linear in the buffer length.
  std::deque<std::pair<std::int64_t, double>> window;
  for (std::int64_t j = -look; j < n + look; ++j) {
    const double g = need(j);
    while (!window.empty() && window.back().second >= g) window.pop_back();
    window.emplace_back(j, g);
    const std::int64_t i = j - look;  // window [i, j] is complete
    while (window.front().first < i) window.pop_front();
    if (i >= -look) lowest[static_cast<std::size_t>(i + look)] = window.front().second;
  }
  std::vector<double> gain(static_cast<std::size_t>(n));
  double sum = 0;
  // The average for sample i covers the windows starting at i - look to i. They all contain i, so
  // none exceeds the gain i needs, nor does their mean.
  for (std::int64_t i = -look; i < n; ++i) {
    sum += lowest[static_cast<std::size_t>(i + look)];
    if (i >= 0) {
      gain[static_cast<std::size_t>(i)] = sum / static_cast<double>(look + 1);
      sum -= lowest[static_cast<std::size_t>(i)];
    }
  }
  // Slow recovery; on a ring the second pass starts from the end's state.
  const double release = 1.0 - std::exp(-1.0 / (kReleaseSeconds * kSampleRate));
  double g = 1.0, deepest = 1.0;
  // The first ring pass only moves g; writing samples there would apply the gain twice.
  for (int pass = ring ? 0 : 1; pass < 2; ++pass) {
    for (std::int64_t i = 0; i < n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      // The gain drops at once with the smoothed curve but climbs back exponentially, and it never
      // rises above the curve.
      g = std::min(gain[k], g + (1.0 - g) * release);
      if (pass == 1) {
        x[k] = static_cast<float>(x[k] * g);
        deepest = std::min(deepest, g);
      }
    }
  }
  return -db(deepest);
}

Levelling level_to_target(std::vector<float>& x, bool ring) {
  Levelling out;
  Level level = measure_level(x);
  // Silence has a loudness of minus infinity, from which no usable gain follows, so the buffer
  // stays as it is.
  if (!std::isfinite(level.lufs)) {
    out.result = level;
    return out;
  }
  double gain = from_db(kTargetLufs - level.lufs);
  scale(x, gain);
  out.gain_db = db(gain);
  const double unlimited_peak = peak(x);
  // The limiter sees only samples, while the true peak may lie between them, so it starts 0.2 dB
  // lower.
  double ceiling = from_db(kTruePeakCeilingDbtp - 0.2);
  for (int round = 0; round < 8; ++round) {
    level = measure_level(x);
    const bool loud_ok = std::abs(level.lufs - kTargetLufs) < 0.05;
    if (level.true_peak <= kTruePeakCeilingDbtp && loud_ok) break;
    if (level.true_peak > kTruePeakCeilingDbtp) {
      // Later rounds lower the ceiling by the remaining excess plus 0.05 dB: 0.3 dB over takes it
      // down by 0.35 dB.
      if (round > 0) ceiling *= from_db(kTruePeakCeilingDbtp - level.true_peak - 0.05);
      limit_peaks(x, ceiling, ring);
    }
    const double fix = from_db(kTargetLufs - measure_level(x).lufs);
    scale(x, fix);
    out.gain_db += db(fix);
  }
  out.result = measure_level(x);
  // Compares sample peaks after the first gain and at the end, so loudness corrections count here
  // too; zero is the lower bound.
  out.limiting_db = std::max(0.0, db(unlimited_peak) - db(peak(x)));
  return out;
}

}  // namespace rp::synth
