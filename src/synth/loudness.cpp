#include "synth/loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <stdexcept>

#include "synth/rhythm_types.h"
#include "synth/ring.h"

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

using LoudnessMeter = std::unique_ptr<ebur128_state, void (*)(ebur128_state*)>;

// A sound shorter than one 400 ms gating block is metered as that block.
LoudnessMeter run_meter(const std::vector<float>& samples, int mode) {
  LoudnessMeter state(ebur128_init(1, kSampleRate, mode),
                      [](ebur128_state* s) { ebur128_destroy(&s); });
  if (!state) throw std::runtime_error("cannot start the loudness meter");
  ebur128_add_frames_float(state.get(), samples.data(), samples.size());
  const std::size_t block = kSampleRate * 4 / 10;
  if (samples.size() < block) {
    const std::vector<float> silence(block - samples.size(), 0.0f);
    ebur128_add_frames_float(state.get(), silence.data(), silence.size());
  }
  return state;
}

double integrated_lufs(const std::vector<float>& samples) {
  double lufs = 0;
  ebur128_loudness_global(run_meter(samples, EBUR128_MODE_I).get(), &lufs);
  return lufs;
}

}  // namespace

Level measure_level(const std::vector<float>& samples) {
  const LoudnessMeter meter = run_meter(samples, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
  Level level{};
  double tp = 0;
  ebur128_loudness_global(meter.get(), &level.lufs);
  ebur128_true_peak(meter.get(), 0, &tp);
  level.true_peak = db(std::max(tp, 1e-12));
  return level;
}

double measure_loop_lufs(const std::vector<float>& loop) {
  constexpr auto kPlayed = static_cast<std::size_t>(kSampleRate) * 20;
  const std::size_t copies = std::max<std::size_t>(3, (kPlayed + loop.size() - 1) / loop.size());
  LoudnessMeter state(ebur128_init(1, kSampleRate, EBUR128_MODE_I),
                      [](ebur128_state* s) { ebur128_destroy(&s); });
  if (!state) throw std::runtime_error("cannot start the loudness meter");
  for (std::size_t c = 0; c < copies; ++c) {
    ebur128_add_frames_float(state.get(), loop.data(), loop.size());
  }
  double lufs = 0;
  ebur128_loudness_global(state.get(), &lufs);
  return lufs;
}

namespace {

// The interpolator's taps: the quarter-sample positions between a sample
// and the next, each a windowed sinc over 8 samples.
constexpr int kTaps = 8;
constexpr int kCentre = kTaps / 2 - 1;  // the tap on the sample itself
using Kernel = std::array<std::array<double, kTaps>, 3>;

const Kernel& interpolator() {
  static const Kernel kernel = [] {
    constexpr double kHalfWidth = kTaps / 2.0;
    Kernel k{};
    for (int q = 0; q < 3; ++q) {
      const double frac = (q + 1) * 0.25;
      for (int t = 0; t < kTaps; ++t) {
        const double d = t - kCentre - frac;
        const double sinc = std::sin(std::numbers::pi * d) / (std::numbers::pi * d);
        const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * d / kHalfWidth);
        k[q][t] = sinc * window;
      }
    }
    return k;
  }();
  return kernel;
}

// No value the interpolator makes is larger than this times the largest
// sample under its taps (with a margin for rounding).
double interpolator_gain() {
  static const double gain = [] {
    double most = 1.0;
    for (const auto& k : interpolator()) {
      double sum = 0;
      for (double tap : k) sum += std::abs(tap);
      most = std::max(most, sum);
    }
    return most * (1.0 + 1e-6);
  }();
  return gain;
}

// The highest magnitude around each sample, reconstructed at quarter-sample
// steps with a windowed-sinc interpolator: peaks between samples count too.
// Where no value could exceed `floor`, the sample reads 0: a block of quiet
// samples costs one look at them.
std::vector<float> peaks_between_samples(const std::vector<float>& x, bool ring, double floor) {
  const Kernel& kernel = interpolator();
  const auto n = static_cast<std::int64_t>(x.size());
  auto at = [&](std::int64_t i) -> double {
    if (i >= 0 && i < n) return x[static_cast<std::size_t>(i)];
    return ring ? x[Ring::wrap(i, n)] : 0.0;
  };
  auto linear = [&](std::int64_t i) -> double {
    return i >= 0 && i < n ? x[static_cast<std::size_t>(i)] : 0.0;
  };
  auto inside = [&](std::int64_t i) -> double { return x[static_cast<std::size_t>(i)]; };
  auto highest = [&](std::int64_t i, auto&& sample) {
    double top = std::abs(sample(i));
    for (const auto& k : kernel) {
      double v = 0;
      for (int t = 0; t < kTaps; ++t) v += k[t] * sample(i + t - kCentre);
      top = std::max(top, std::abs(v));
    }
    return top;
  };
  constexpr std::int64_t kBlock = 64;
  const double reach = interpolator_gain();
  std::vector<float> peaks(x.size(), 0.0f);
  for (std::int64_t start = 0; start < n; start += kBlock) {
    const std::int64_t end = std::min(n, start + kBlock);
    const std::int64_t first = start - kCentre, last = end + (kTaps - 1 - kCentre);
    double loudest = 0;
    for (std::int64_t i = first; i < last; ++i) loudest = std::max(loudest, std::abs(at(i)));
    if (loudest * reach <= floor) continue;
    const bool all_inside = first >= 0 && last <= n;
    for (std::int64_t i = start; i < end; ++i) {
      double top = all_inside ? highest(i, inside) : highest(i, at);
      // A file played from its start also rises from silence: a meter that
      // reads it once sees a step there, and so does a player's first pass.
      constexpr std::int64_t kEdge = std::int64_t{2} * kTaps;
      if (ring && (i < kEdge || i >= n - kEdge)) top = std::max(top, highest(i, linear));
      peaks[static_cast<std::size_t>(i)] = static_cast<float>(top);
    }
  }
  return peaks;
}

// The smallest of every `width` values in a row, for each start, in place
// of `values` (van Herk / Gil-Werman: a running minimum forwards and one
// backwards in blocks of `width`, three passes whatever the width).
void sliding_minimum(std::vector<double>& values, std::size_t width, std::vector<double>& out) {
  const std::size_t n = values.size();
  out.resize(n);
  for (std::size_t block = 0; block < n; block += width) {
    const std::size_t end = std::min(n, block + width);
    double low = values[block];
    out[block] = low;
    for (std::size_t i = block + 1; i < end; ++i) out[i] = low = std::min(low, values[i]);
    for (std::size_t i = end - 1; i-- > block;) values[i] = std::min(values[i + 1], values[i]);
  }
  // out: forward minima; values: backward minima.
  for (std::size_t i = 0; i + width <= n; ++i) out[i] = std::min(values[i], out[i + width - 1]);
  out.resize(n + 1 - width);
}

}  // namespace

double limit_peaks(std::vector<float>& x, double ceiling, bool ring, double hold_s) {
  const auto n = static_cast<std::int64_t>(x.size());
  // Peaks between samples stay well within 3 dB of the samples around them.
  if (n == 0 || peak(x) < ceiling * 0.7) return 0.0;
  const auto look = static_cast<std::int64_t>(kLookaheadSeconds * kSampleRate);
  const auto hold = static_cast<std::int64_t>(hold_s * kSampleRate);
  // Samples that cannot rise over the ceiling need no cut and read 0.
  const std::vector<float> peaks = peaks_between_samples(x, ring, ceiling);
  auto need = [&](std::int64_t i) {
    if (!ring && (i < 0 || i >= n)) return 1.0;
    const float s = peaks[i >= 0 && i < n ? static_cast<std::size_t>(i) : Ring::wrap(i, n)];
    return s > ceiling ? ceiling / s : 1.0;
  };
  // Lowest gain needed from `hold` samples back to `look` ahead (a sliding
  // minimum), then averaged over `look`, so the gain is down in time for
  // every peak and stays down through its stroke.
  std::vector<double> needs(static_cast<std::size_t>(n + 2 * look + hold));  // from -look - hold
  for (std::int64_t j = -look - hold; j < n + look; ++j) {
    needs[static_cast<std::size_t>(j + look + hold)] = need(j);
  }
  std::vector<double> lowest;  // from index -look
  sliding_minimum(needs, static_cast<std::size_t>(look + hold + 1), lowest);
  std::vector<double> gain(static_cast<std::size_t>(n));
  double sum = 0;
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
  for (int pass = ring ? 0 : 1; pass < 2; ++pass) {
    for (std::int64_t i = 0; i < n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      g = std::min(gain[k], g + (1.0 - g) * release);
      if (pass == 1) {
        x[k] = static_cast<float>(x[k] * g);
        deepest = std::min(deepest, g);
      }
    }
  }
  return -db(deepest);
}

Levelling level_to_target(std::vector<float>& x, bool ring, const LevelSettings& settings) {
  Levelling out;
  const Level before = measure_level(x);
  if (!std::isfinite(before.lufs)) {
    out.result = before;
    return out;
  }
  // A loop is levelled as it plays. Metering it repeated to 20 s each
  // round would be slow, so the rounds meter one pass and add how far the
  // loop as it plays reads from it; the end checks that against the real
  // thing, since limiting moves it a little.
  double as_played = ring ? measure_loop_lufs(x) - before.lufs : 0.0;
  const double lufs = before.lufs + as_played;
  // A sound whose peaks stand too far over its loudness plays quieter than
  // the target rather than be limited by more than it allows.
  const double needed = before.true_peak + (settings.target_lufs - lufs) - kTruePeakCeilingDbtp;
  const double target = settings.target_lufs - std::max(0.0, needed - settings.most_limiting_db);
  out.gain_db = target - lufs;
  scale(x, from_db(out.gain_db));
  const double unlimited_peak = peak(x);
  // Limiting lowers the loudness a little: the gain before the limiter is
  // raised until the limited sound is on target, and the ceiling lowered if
  // a true peak still slips over it.
  const std::vector<float> unlimited = x;
  double boost = 0, ceiling = kTruePeakCeilingDbtp - 0.05;
  // The gain is searched between a try that was too quiet and one too loud
  // (false position): limited hard, loudness follows the gain far less than
  // 1:1, and a plain secant can overshoot into heavier limiting.
  struct Try {
    double boost = 0, miss = 0;
    bool made = false;
  };
  Try quiet, loud;
  int checks = 0;
  // What the checks measured of `x` as it is now: the result, unless a
  // round has changed it since (each measurement costs a pass or more).
  std::optional<Level> checked_level;
  std::optional<double> checked_played;
  for (int round = 0; round < 40; ++round) {
    checked_level.reset();
    checked_played.reset();
    x = unlimited;
    scale(x, from_db(boost));
    limit_peaks(x, from_db(ceiling), ring, settings.hold_s);
    const double pass = integrated_lufs(x);
    const double miss = target - (pass + as_played);
    if (std::abs(miss) > 0.02) {
      (miss > 0 ? quiet : loud) = Try{boost, miss, true};
      if (quiet.made && loud.made) {
        boost = quiet.boost + quiet.miss * (loud.boost - quiet.boost) / (quiet.miss - loud.miss);
      } else {
        boost += std::clamp(miss * 2.0, -6.0, 6.0);
      }
      continue;
    }
    checked_level = measure_level(x);
    const double over = checked_level->true_peak - kTruePeakCeilingDbtp;
    quiet.made = loud.made = false;  // what follows changes the measure
    if (over > 0) {
      ceiling -= over + 0.02;
      continue;
    }
    if (!ring) break;
    const double played = measure_loop_lufs(x);
    checked_played = played;
    if (std::abs(target - played) <= 0.02 || checks++ == 2) break;
    as_played += played - (pass + as_played);
  }
  out.gain_db += boost;
  out.result = checked_level ? *checked_level : measure_level(x);
  if (ring) out.result.lufs = checked_played ? *checked_played : measure_loop_lufs(x);
  out.limiting_db = std::max(0.0, db(unlimited_peak) - db(peak(x)));
  return out;
}

}  // namespace rp::synth
