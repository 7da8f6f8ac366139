/*
 * Renders an accented and a plain click once, then mixes copies of them into a buffer at the beats
 * of each whole cycle. The loop and the count-in share this mixing: in the loop a click that runs
 * past the end continues at the start, in the count-in it is cut off there.
 */
#include "synth/practice_click.h"

#include <cmath>

#include "synth/loop_renderer.h"
#include "synth/pcm16.h"
#include "synth/random.h"

namespace rp::synth {
namespace {

// The accent a fifth above the plain beat; the plain beat this much softer.
constexpr double kAccentPitch = 1.5;
// A factor of about 0.5 in amplitude.
constexpr double kPlainDb = -6.0;

// With `wrap`, a sound longer than the buffer goes round more than once. The start must lie less
// than two buffer lengths in, since one length is taken off per wrap.
void add_at(std::vector<float>& out, std::int64_t at, const std::vector<float>& sound, bool wrap) {
  const auto length = static_cast<std::int64_t>(out.size());
  for (float s : sound) {
    if (at >= length) {
      if (!wrap) return;
      at -= length;
    }
    out[static_cast<std::size_t>(at++)] += s;
  }
}

void add_cycles(std::vector<float>& out, std::int64_t cycle_samples,
                const std::vector<double>& beats, const BeatClicks& clicks, bool wrap) {
  // Samples after the last whole cycle get no clicks, and a cycle length of zero gives none at all
  // instead of dividing by it.
  const std::int64_t cycles =
      cycle_samples > 0 ? static_cast<std::int64_t>(out.size()) / cycle_samples : 0;
  for (std::int64_t c = 0; c < cycles; ++c) {
    for (std::size_t b = 0; b < beats.size(); ++b) {
      // Each beat is rounded from its own cycle's start, so rounding errors do not add up.
      const std::int64_t at =
          c * cycle_samples + std::llround(beats[b] * static_cast<double>(cycle_samples));
      add_at(out, at, b == 0 ? clicks.accent : clicks.plain, wrap);
    }
  }
}

}  // namespace

BeatClicks beat_clicks(const Click& click) {
  Click high = click;
  high.freq *= kAccentPitch;
  BeatClicks out{render_click(high).samples, render_click(click).samples};
  const double plain = std::pow(10.0, kPlainDb / 20.0);
  for (float& s : out.plain) s = static_cast<float>(s * plain);
  return out;
}

void add_beat_clicks(std::vector<float>& ring, std::int64_t cycle_samples,
                     const std::vector<double>& beats, const BeatClicks& clicks) {
  add_cycles(ring, cycle_samples, beats, clicks, true);
}

std::vector<float> count_in(int cycles, std::int64_t cycle_samples,
                            const std::vector<double>& beats, const BeatClicks& clicks) {
  std::vector<float> out(static_cast<std::size_t>(cycles * cycle_samples), 0.0f);
  add_cycles(out, cycle_samples, beats, clicks, false);
  // A fixed seed: the same settings give the same count-in each time.
  Rng rng(name_seed("count-in"));
  dither_for_16_bits(out, rng);
  return out;
}

}  // namespace rp::synth
