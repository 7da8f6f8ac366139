#include "synth/loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

#include "synth/loop_loudness.h"
#include "synth/peak_limiter.h"
#include "synth/rhythm_types.h"

namespace rp::synth {
namespace {

double db(double x) { return 20.0 * std::log10(x); }
double from_db(double d) { return std::pow(10.0, d / 20.0); }

double sample_peak(const std::vector<float>& x) {
  float p = 0;
  for (float s : x) p = std::max(p, std::abs(s));
  return std::max<double>(p, 1e-12);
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

double true_peak_dbtp(const std::vector<float>& samples) {
  double tp = 0;
  ebur128_true_peak(run_meter(samples, EBUR128_MODE_TRUE_PEAK).get(), 0, &tp);
  return db(std::max(tp, 1e-12));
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

Levelling level_to_target(std::vector<float>& x, bool ring, const LevelSettings& settings) {
  Levelling out;
  // A loop is levelled as it plays; a sound played once, as it stands.
  LoopLoudness loop_meter;
  auto loudness = [&](const std::vector<float>& s) {
    return ring ? loop_meter.lufs(s) : integrated_lufs(s);
  };
  PeakLimiter limiter(x, ring, settings.hold_s);
  const double lufs = loudness(x);
  if (!std::isfinite(lufs)) {
    out.result = {lufs, db(std::max<double>(limiter.highest(), 1e-12))};
    return out;
  }
  // A sound whose peaks stand too far over its loudness plays quieter than
  // the target rather than be limited by more than it allows.
  const bool bounded = std::isfinite(settings.most_limiting_db);
  const double peak = bounded ? true_peak_dbtp(x) : db(limiter.highest());
  const double needed = peak + (settings.target_lufs - lufs) - kTruePeakCeilingDbtp;
  const double target = settings.target_lufs - std::max(0.0, needed - settings.most_limiting_db);
  out.gain_db = target - lufs;
  // Limiting lowers the loudness a little: the gain before the limiter is
  // raised until the limited sound is on target, and the ceiling lowered if
  // a true peak still slips over it. Limited hard, loudness follows the
  // gain far less than 1:1: the secant through the last two tries, kept
  // within the tries that were too quiet and too loud.
  struct Try {
    double boost = 0, miss = 0;
  };
  std::optional<Try> last, quiet, loud;
  double boost = 0, ceiling = kTruePeakCeilingDbtp - 0.05;
  std::vector<float> limited;
  bool checked = false;
  for (int round = 0; round < 40; ++round) {
    limiter.apply(x, from_db(out.gain_db + boost), from_db(ceiling), limited);
    const double miss = target - loudness(limited);
    if (std::abs(miss) > 0.02) {
      const Try now{boost, miss};
      (miss > 0 ? quiet : loud) = now;
      double slope = 1.0;
      if (last && last->boost != boost) slope = (last->miss - miss) / (boost - last->boost);
      last = now;
      boost += miss / std::clamp(slope, 0.2, 1.0);
      if (quiet && loud && (boost <= quiet->boost || boost >= loud->boost)) {
        boost = 0.5 * (quiet->boost + loud->boost);
      }
      continue;
    }
    const double top = true_peak_dbtp(limited);
    checked = top <= kTruePeakCeilingDbtp;
    if (checked) {
      out.result = {target - miss, top};
      break;
    }
    ceiling -= top - kTruePeakCeilingDbtp + 0.02;
    last = quiet = loud = std::nullopt;  // a lower ceiling changes the curve
  }
  // How far the peaks stand under where the first gain put them.
  const double unlimited_peak = db(sample_peak(x)) + out.gain_db;
  out.gain_db += boost;
  x = std::move(limited);
  out.limiting_db = std::max(0.0, unlimited_peak - db(sample_peak(x)));
  if (!checked) out.result = {loudness(x), true_peak_dbtp(x)};
  return out;
}

}  // namespace rp::synth
