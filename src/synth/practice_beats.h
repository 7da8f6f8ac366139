#pragma once

#include <vector>

#include "synth/rhythm_types.h"

namespace rp::synth {

// Where the beats of one cycle fall, as fractions of the cycle from 0: the
// base's grouping when it has one (9/8 as 2+2+2+3), else the quarter notes,
// or the dotted quarters of a compound meter (6/8, 9/8, 12/8).
std::vector<double> cycle_beats(const BaseRhythm& base);

}  // namespace rp::synth
