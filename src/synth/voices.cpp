/*
 * Makes the waveforms of single sounds. Goblet and frame drum strokes are passed on to their
 * instruments, while claps and clicks are built here from filtered noise and decaying sines. Both
 * of these fill a buffer of fixed length and then have its edges shaped, which must come last so
 * that the ends are silent. Randomness comes from the caller's Rng, so the order of the draws is
 * part of the sound.
 */
#include "synth/voices.h"

#include <cmath>
#include <numbers>

#include "synth/filters.h"
#include "synth/instruments.h"

namespace rp::synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDt = 1.0 / kSampleRate;

// A decaying sine partial; the exponential runs as a product, not a call.
struct Partial {
  double freq, amp, tau;
  double phase = 0, env = 1;
  // Returns the current sample before advancing, so a partial starts at sin(0) = 0; its envelope
  // falls to 1/e after `tau` seconds.
  double next() {
    double y = amp * env * std::sin(phase);
    phase += kTwoPi * freq * kDt;
    env *= std::exp(-kDt / tau);
    return y;
  }
};

std::vector<float> buffer(double seconds) {
  return std::vector<float>(static_cast<std::size_t>(std::lround(seconds * kSampleRate)), 0.0f);
}

// Smooth onset and a fade over the last part, so a stroke never steps.
void shape_edges(std::vector<float>& out, double attack_s, double release_s) {
  // The cast cuts fractions off: an attack of 0.0003 s is 14.4 samples at 48000 Hz and becomes 14.
  const std::size_t attack = static_cast<std::size_t>(attack_s * kSampleRate);
  const std::size_t release = static_cast<std::size_t>(release_s * kSampleRate);
  for (std::size_t i = 0; i < attack && i < out.size(); ++i) {
    double x = 0.5 - 0.5 * std::cos(std::numbers::pi * i / attack);
    out[i] *= static_cast<float>(x);
  }
  // The same curve runs backwards from the end, so the last sample is multiplied by 0. In a buffer
  // shorter than both fades together they overlap and multiply; the size checks keep the indices
  // inside it.
  for (std::size_t i = 0; i < release && i < out.size(); ++i) {
    double x = 0.5 - 0.5 * std::cos(std::numbers::pi * i / release);
    out[out.size() - 1 - i] *= static_cast<float>(x);
  }
}

// Several palms that never meet at once: short bursts and a little room.
std::vector<float> clap(double velocity, Rng& rng) {
  auto out = buffer(0.25);
  Bandpass band(1250.0 * (1.0 + 0.08 * rng.symmetric()), 1.1);
  double burst_at[4];
  double t = 0;
  // The first burst is at 0, and each later one follows after 6 ms plus a random part.
  for (double& b : burst_at) {
    b = t;
    t += 0.006 + 0.006 * rng.uniform();
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    double time = i * kDt;
    // A quiet layer decaying over 35 ms lies under the bursts, which decay over 2.5 ms: 6 ms after
    // its start a burst is down to about 9 percent.
    double env = 0.25 * std::exp(-time / 0.035);
    for (double b : burst_at) {
      if (time >= b) env += std::exp(-(time - b) / 0.0025);
    }
    out[i] = static_cast<float>(velocity * 0.3 * env * band(rng.symmetric()));
  }
  shape_edges(out, 0.0005, 0.05);
  return out;
}

std::vector<float> strike(Voice voice, double velocity, double tune, FrameKind frame, Rng& rng) {
  switch (voice) {
    case Voice::kDoum:
    case Voice::kTek:
    case Voice::kKa:
      return goblet_stroke(voice, velocity, tune, rng);
    case Voice::kClap:
      return clap(velocity, rng);
    case Voice::kFrameBass:
    case Voice::kFrameSlap:
    case Voice::kJingle:
      return frame_stroke(voice, velocity, frame, rng);
  }
  // Reached only by a value outside the enumerators, as each of them returns above.
  return {};
}

}  // namespace

std::vector<float> synth_voice(Voice voice, double velocity, double tune, FrameKind frame,
                               Rng& rng) {
  return strike(voice, velocity, tune, frame, rng);
}

std::vector<float> synth_click(double ms, double freq, Rng& rng) {
  auto out = buffer(ms * 1e-3);
  // Frequencies follow `freq`: at 2500 Hz the partials lie at 2500, 1300 and 200 Hz, and the lower
  // ones ring longer.
  Partial tones[] = {{freq, 0.8, 0.006}, {freq * 0.52, 0.5, 0.012}, {freq * 0.08, 0.4, 0.015}};
  Bandpass snap(freq * 1.6, 1.0);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double tone = 0;
    for (Partial& p : tones) tone += p.next();
    out[i] = static_cast<float>(tone + 1.5 * snap(rng.symmetric()) * std::exp(-(i * kDt) / 0.002));
  }
  // The release is 30 percent of the length, so a 60 ms click fades over its last 18 ms.
  shape_edges(out, 0.0003, ms * 1e-3 * 0.3);
  return out;
}

}  // namespace rp::synth
