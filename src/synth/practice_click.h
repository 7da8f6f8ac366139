#pragma once

#include <cstdint>
#include <vector>

#include "synth/rhythm_types.h"

namespace rp::synth {

// The two clicks of the beats: the first beat of a cycle higher and
// louder. Both at the interface click's relation to the loops.
struct BeatClicks {
  std::vector<float> accent;
  std::vector<float> plain;
};
BeatClicks beat_clicks(const Click& click);

// Adds the clicks of every cycle's beats (fractions of the cycle) to a loop
// of `cycle_samples` cycles, wrapping round its end.
void add_beat_clicks(std::vector<float>& ring, std::int64_t cycle_samples,
                     const std::vector<double>& beats, const BeatClicks& clicks);

// `cycles` cycles of clicks alone, to play before the loop.
std::vector<float> count_in(int cycles, std::int64_t cycle_samples,
                            const std::vector<double>& beats, const BeatClicks& clicks);

}  // namespace rp::synth
