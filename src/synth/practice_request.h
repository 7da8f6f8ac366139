#pragma once

#include "ports/loop_synth.h"
#include "synth/rhythm_types.h"

namespace rp::synth {

// Answers a LoopSynth request from the rhythm book: what every backend of
// the port runs, on whatever thread it renders on.
LoopRender render_request(const RhythmBook& book, int id, const LoopRequest& request);

}  // namespace rp::synth
