/*
 * Both renderers end in the same peak scaling, but only recordings go through an arrangement and a
 * ring. Hits are synthesised one at a time and summed in double precision, and rounding to float
 * happens once, after the last stroke.
 */
#include "rhythm_synth/loop_renderer.h"

#include <algorithm>
#include <cmath>

#include "rhythm_synth/arrangement.h"
#include "rhythm_synth/random.h"
#include "rhythm_synth/voices.h"

namespace rp::synth {

void normalise_peak(std::vector<float>& samples, double dbfs) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  if (peak == 0) return;
  // A level of -1 dBFS is an amplitude of about 0.891, so a peak of 0.5 gives a gain of about
  // 1.78.
  const float gain = static_cast<float>(std::pow(10.0, dbfs / 20.0) / peak);
  for (float& s : samples) s *= gain;
}

Loop render_recording(const Recording& recording) {
  const Arrangement plan = arrange(recording);
  Loop loop;
  loop.cycle_samples = plan.cycle_samples;
  loop.cycles = plan.cycles;
  const std::int64_t length = plan.loop_samples();
  std::vector<double> ring(static_cast<std::size_t>(length), 0.0);
  // The noise of the strokes has its own stream, so a change of timbre code
  // does not move the strokes in time.
  Rng noise(name_seed(recording.name) * 31 + recording.variation.seed);
  for (const Hit& hit : plan.hits) {
    std::vector<float> wave = synth_voice(hit.voice, hit.velocity, hit.tune, plan.frame, noise);
    // The remainder keeps the sign of a negative time, hence the second step: with length 1000, -3
    // becomes 997.
    std::int64_t at = ((hit.at % length) + length) % length;
    for (float s : wave) {
      ring[static_cast<std::size_t>(at)] += s;
      if (++at == length) at = 0;
    }
  }
  loop.samples.assign(ring.begin(), ring.end());
  normalise_peak(loop.samples, kPeakDbfs);
  return loop;
}

std::vector<float> render_click(const Click& click) {
  Rng rng(name_seed(click.name));
  std::vector<float> samples = synth_click(click.ms, click.freq, rng);
  normalise_peak(samples, kPeakDbfs);
  return samples;
}

}  // namespace rp::synth
