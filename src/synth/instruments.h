#pragma once

#include <vector>

#include "synth/random.h"
#include "synth/rhythm_types.h"

namespace rp::synth {

// One dry stroke of the goblet drum (doum, tek, ka) or of a frame drum
// (bass, slap, jingles), from its onset until it has rung out.
std::vector<float> goblet_stroke(Voice voice, double velocity, double tune, Rng& rng);
std::vector<float> frame_stroke(Voice voice, double velocity, FrameKind kind, Rng& rng);

// The head modes a goblet-drum stroke excites (frequencies and gains), for
// checking that strokes share the head.
std::vector<double> goblet_mode_freqs(Voice voice, double tune);

}  // namespace rp::synth
