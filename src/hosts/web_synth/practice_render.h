#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "synth/rhythm_types.h"

namespace rp::synth {

// A practice render as the worker hands it back: 16-bit mono samples at
// kSampleRate, a whole number of cycles of `cycle_frames`, and the count-in
// (no samples when there is none).
struct PracticeRender {
  std::vector<std::int16_t> loop;
  std::vector<std::int16_t> intro;
  std::int64_t cycle_frames = 0;
  double tempo = 1;     // over the recording's own
  std::string problem;  // why it could not be rendered; empty when it was
};

// Renders the request that the page's LoopSynth sends, a JSON object with the
// members of LoopRequest: {"recording", "bpm" (0: its own), "goblet",
// "frame", "claps", "click", "skeleton", "count_in_cycles"}; members left out
// keep their defaults. An unknown recording or a malformed request is a
// `problem`, not an exception.
PracticeRender render_practice(const RhythmBook& book, const std::string& request);

}  // namespace rp::synth
