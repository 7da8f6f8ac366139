#include "synth/jingles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "synth/filters.h"
#include "synth/resonator_bank.h"
#include "synth/rhythm_types.h"

namespace rp::synth {
namespace {

// A collision's click dies within this: the time metal rings on metal.
constexpr double kClickSeconds = 0.002;
// The most collisions a second of the five pairs of a riq thrown hard, and
// how hard each: many small ones, so the shimmer is dense where it is loud.
constexpr double kMostCollisions = 20000.0;
constexpr double kCollisionForce = 0.19;
// The frame's own swing throws the plates against each other at first, and
// dies within this; then they bounce on their pins for `settle_s`.
constexpr double kFrameSeconds = 0.015;
constexpr double kFrameShare = 0.4;

}  // namespace

double jingle_seconds(const JingleSet& jingles) {
  return jingles.rise_s + 5.0 * jingles.settle_s + jingles.t60;
}

void add_jingles(std::vector<float>& out, const JingleSet& jingles, double energy, double level,
                 Rng& rng) {
  std::vector<Resonance> plates;
  for (int p = 0; p < jingles.pairs; ++p) {
    // The pairs spread evenly over the detune, each a little off its place.
    const double place = jingles.pairs > 1 ? 2.0 * p / (jingles.pairs - 1) - 1.0 : 0.0;
    const double tuning = 1.0 + jingles.detune * (place + 0.2 * rng.symmetric());
    for (double f : jingles.partials) {
      const double freq = f * tuning * (1.0 + 0.002 * rng.symmetric());
      plates.push_back({freq, jingles.t60 * (0.8 + 0.4 * rng.uniform()),
                        (0.7 + 0.3 * rng.uniform()) * 0.05 * std::pow(f / 5000.0, -jingles.tilt),
                        0.0});
    }
  }
  const double click = std::exp(-6.9 / (kClickSeconds * kSampleRate));
  energy = std::max(energy, 1e-3);
  const double chance = kMostCollisions / kSampleRate * std::sqrt(energy) * jingles.pairs / 5.0;
  const auto rise =
      std::max<std::size_t>(1, static_cast<std::size_t>(jingles.rise_s * kSampleRate));
  const double settle = std::exp(-1.0 / (jingles.settle_s * kSampleRate));
  const double frame_settle = std::exp(-1.0 / (kFrameSeconds * kSampleRate));
  double swing = kFrameShare;
  std::vector<float> force(
      std::min(out.size(),
               static_cast<std::size_t>((jingles.rise_s + 5.0 * jingles.settle_s) * kSampleRate)),
      0.0f);
  Bandpass metal(jingles.click_hz, 1.2);
  double thrown = 1.0 - kFrameShare, sound = 0;
  for (std::size_t i = 0; i < force.size(); ++i) {
    const double shake =
        i < rise ? (thrown + swing) * (0.5 - 0.5 * std::cos(std::numbers::pi * i / rise))
                 : thrown + swing;
    if (i >= rise) {
      thrown *= settle;
      swing *= frame_settle;
    }
    if (rng.uniform() < chance * shake)
      sound += kCollisionForce * energy * shake * (0.3 + 0.7 * rng.uniform());
    sound *= click;
    const double f = level * sound * rng.symmetric();
    force[i] = static_cast<float>(f);
    out[i] += static_cast<float>(jingles.click_level * metal(f));
  }
  ResonatorBank bank(plates, {});
  bank.render(force, out);
}

}  // namespace rp::synth
