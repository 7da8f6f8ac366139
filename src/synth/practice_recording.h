#pragma once

#include "synth/arrangement.h"
#include "synth/rhythm_types.h"

namespace rp::synth {

struct PracticeSettings;

// Tempos a practice render takes, in quarter notes per minute.
inline constexpr double kLowestPracticeBpm = 30;
inline constexpr double kHighestPracticeBpm = 300;

// The recording as the settings play it: at their tempo, with the timing
// spread following the step length (within a factor of two), and as its
// skeleton when asked.
Recording practice_recording(const Recording& recording, const PracticeSettings& settings);

// The base's doums and teks as written (no ghosts, ka, rolls or flams), the
// frame drum and claps on those strokes only.
BaseRhythm skeleton_of(const BaseRhythm& base);

// Leaves out the hits of the parts the settings mute.
void drop_muted_parts(Arrangement& plan, const PracticeSettings& settings);

}  // namespace rp::synth
