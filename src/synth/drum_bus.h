#pragma once

#include <vector>

#include "synth/loudness.h"

namespace rp::synth {

// The chain a mixing engineer puts hand drums through, on a loop's ring:
// a high-pass that takes out the DC the strokes carry, a heavily compressed
// copy mixed in under the dry drums (parallel compression: the body and the
// soft strokes come up, the attacks stay as played), then the levelling to
// the target under a limiter that holds its gain through a stroke, so a
// stroke is turned down whole rather than having its attack cut off.
Levelling mix_drum_bus(std::vector<float>& ring);

// A 20 Hz high-pass over the ring, started from the state its end leaves.
void remove_dc(std::vector<float>& ring);

// Mixes a compressed copy of the ring in under it.
void add_parallel_compression(std::vector<float>& ring);

}  // namespace rp::synth
