/*
 * Runs a practice render from start to end: the recording is adapted, arranged, stripped of muted
 * parts and rendered, with any clicks laid over the loop. Loop and count-in share one cycle
 * length, one list of beats and one pair of click sounds, so they agree in tempo.
 */
#include "synth/practice.h"

#include "synth/practice_beats.h"
#include "synth/practice_click.h"
#include "synth/practice_recording.h"

namespace rp::synth {

PracticeLoop render_practice(const Recording& recording, const PracticeSettings& settings,
                             const Click& click) {
  const Recording played = practice_recording(recording, settings);
  Arrangement plan = arrange(played);
  drop_muted_parts(plan, settings);
  const bool clicks = settings.click || settings.count_in_cycles > 0;
  const BeatClicks sounds = clicks ? beat_clicks(click) : BeatClicks{};
  const std::vector<double> beats = clicks ? cycle_beats(played.base) : std::vector<double>{};
  Overlay overlay;
  if (settings.click) {
    // Captures by reference, so it must not be called after this function returns.
    overlay = [&](std::vector<float>& ring) {
      add_beat_clicks(ring, plan.cycle_samples, beats, sounds);
    };
  }
  PracticeLoop out;
  out.loop = render_arrangement(plan, noise_seed(played), overlay);
  // 90 BPM for a recording at 120 gives 0.75.
  out.tempo = played.bpm / recording.bpm;
  if (settings.count_in_cycles > 0) {
    out.intro = count_in(settings.count_in_cycles, plan.cycle_samples, beats, sounds);
  }
  return out;
}

}  // namespace rp::synth
