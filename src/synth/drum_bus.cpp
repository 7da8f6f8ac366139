#include "synth/drum_bus.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "synth/filters.h"
#include "synth/rhythm_types.h"
#include "synth/ring.h"

namespace rp::synth {
namespace {

constexpr double kDcCutoffHz = 20.0;
// The filter's own ringing is long gone after this much of the ring.
constexpr std::int64_t kDcWarmUp = kSampleRate / 2;

// The compressed copy: fast enough to catch the body of every stroke,
// threshold at the loop's own RMS, mixed in this far under the dry drums.
struct Compression {
  double attack_s;
  double release_s;
  double threshold_re_rms_db;
  double ratio;
  double blend;
};
constexpr Compression kParallel{
    .attack_s = 0.002, .release_s = 0.08, .threshold_re_rms_db = -10.0, .ratio = 4.0, .blend = 1.5};

// Long enough to carry a stroke's first swings, short enough that the next
// stroke is not turned down with it.
constexpr double kLimiterHoldSeconds = 0.05;

double rms(const std::vector<float>& x) {
  double sum = 0;
  for (float s : x) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(x.size()));
}

void remove_mean(std::vector<float>& x) {
  double sum = 0;
  for (float s : x) sum += s;
  const auto mean = static_cast<float>(sum / static_cast<double>(x.size()));
  for (float& s : x) s -= mean;
}

}  // namespace

void remove_dc(std::vector<float>& samples) {
  if (samples.empty()) return;
  const Ring ring(samples);
  Highpass first(kDcCutoffHz);
  for (std::int64_t i = -kDcWarmUp; i < 0; ++i) first(ring[i]);
  for (float& s : samples) s = static_cast<float>(first(s));
}

void add_parallel_compression(std::vector<float>& samples) {
  if (samples.empty()) return;
  const Ring ring(samples);
  const double threshold = rms(samples) * std::pow(10.0, kParallel.threshold_re_rms_db / 20.0);
  if (threshold <= 0) return;
  const double attack = 1.0 - std::exp(-1.0 / (kParallel.attack_s * kSampleRate));
  const double release = 1.0 - std::exp(-1.0 / (kParallel.release_s * kSampleRate));
  const double slope = 1.0 / kParallel.ratio - 1.0;
  // The detector first hears the loop's last part, so the start is
  // compressed as it plays after the end.
  double env = 0;
  auto follow = [&](double x) {
    const double level = std::abs(x);
    env += (level - env) * (level > env ? attack : release);
  };
  for (std::int64_t i = -kSampleRate / 2; i < 0; ++i) follow(ring[i]);
  for (float& s : samples) {
    follow(s);
    const double gain = env > threshold ? std::pow(env / threshold, slope) : 1.0;
    s = static_cast<float>(s * (1.0 + kParallel.blend * gain));
  }
}

Levelling mix_drum_bus(std::vector<float>& ring) {
  remove_dc(ring);
  add_parallel_compression(ring);
  const Levelling levelling = level_to_target(ring, true, {.hold_s = kLimiterHoldSeconds});
  // The limiter's gain moves with the strokes, which are not symmetric
  // about zero: what little DC that leaves goes too.
  remove_mean(ring);
  return levelling;
}

}  // namespace rp::synth
