#pragma once

#include <vector>

#include "synth/random.h"
#include "synth/rhythm_types.h"

namespace rp::synth {

// The waveform of one stroke at kSampleRate, starting at its onset and fading
// to silence at its end, so it can be cut nowhere but at zero.
std::vector<float> synth_voice(Voice voice, double velocity, double tune, FrameKind frame,
                               Rng& rng);

// A short dry tick for the interface (not looped).
std::vector<float> synth_click(double ms, double freq, Rng& rng);

}  // namespace rp::synth
