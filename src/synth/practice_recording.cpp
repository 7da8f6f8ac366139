/*
 * Adapts a recording for practice at two stages. Tempo and skeleton change a copy of the recording
 * before it is arranged, while muting removes hits from the finished arrangement, so the hits that
 * stay keep the times they have with all parts playing.
 */
#include "synth/practice_recording.h"

#include <algorithm>

#include "synth/practice.h"
#include "synth/stroke_hits.h"

namespace rp::synth {
namespace {

// A hand's spread in time grows and shrinks with the step, but a slow
// rhythm is not played sloppily nor a fast one by a machine.
constexpr double kTimingScaleRange = 2.0;

bool bare(Stroke stroke) { return stroke == Stroke::kDoum || stroke == Stroke::kTek; }

enum class Part { kGoblet, kFrame, kClaps };

Part part_of(Voice voice) {
  switch (voice) {
    case Voice::kDoum:
    case Voice::kTek:
    case Voice::kKa:
      return Part::kGoblet;
    case Voice::kFrameBass:
    case Voice::kFrameSlap:
    case Voice::kJingle:
      return Part::kFrame;
    case Voice::kClap:
      return Part::kClaps;
  }
  // Reached only by a value outside the cases above, which then counts as goblet.
  return Part::kGoblet;
}

bool plays(Part part, const PracticeSettings& settings) {
  switch (part) {
    case Part::kGoblet:
      return settings.goblet;
    case Part::kFrame:
      return settings.frame;
    case Part::kClaps:
      return settings.claps;
  }
  return true;
}

}  // namespace

// Rebuilds the three parts from the notation, not from the base's own steps. Each notation step
// adds one entry to each part, empty where nothing plays, so the parts stay equally long and
// aligned.
BaseRhythm skeleton_of(const BaseRhythm& base) {
  BaseRhythm out = base;
  out.drum.clear();
  out.frame.clear();
  out.claps.clear();
  for (const StrokeStep& step : base.notation.steps) {
    const bool keep = bare(step.stroke);
    out.drum.push_back(keep ? hits_of(step) : Step{});
    Step frame, claps;
    // A doum gets the frame drum but no clap; a tek gets both.
    if (step.stroke == Stroke::kDoum) frame = {{Voice::kFrameBass, 0.0, 0.8}};
    if (step.stroke == Stroke::kTek) {
      frame = {{Voice::kFrameSlap, 0.0, 0.8}};
      claps = {{Voice::kClap, 0.0, 0.8}};
    }
    out.frame.push_back(frame);
    out.claps.push_back(claps);
  }
  return out;
}

Recording practice_recording(const Recording& recording, const PracticeSettings& settings) {
  Recording out = recording;
  if (settings.bpm > 0) {
    out.bpm = settings.bpm;
    // 120 BPM practised at 160 scales the spread by 0.75; at 40 the ratio of 3 is held at 2. A
    // `bpm` of 0 skips this and keeps the recording's own spread.
    out.variation.timing_scale =
        std::clamp(recording.bpm / settings.bpm, 1.0 / kTimingScaleRange, kTimingScaleRange);
  }
  if (settings.skeleton) {
    out.base = skeleton_of(recording.base);
    // The variation travels in the copy beside the base, so its ka, flam and fill have to be
    // cleared as well.
    out.variation.ka = 0;
    out.variation.flam = 0;
    out.variation.fill = Fill::kNone;
  }
  return out;
}

void drop_muted_parts(Arrangement& plan, const PracticeSettings& settings) {
  std::erase_if(plan.hits, [&](const Hit& hit) { return !plays(part_of(hit.voice), settings); });
}

}  // namespace rp::synth
