#pragma once

#include <cstdint>
#include <vector>

#include "synth/rhythm_types.h"

namespace rp::synth {

struct Hit {
  std::int64_t at;  // sample position; may lie outside the loop, it wraps
  Voice voice;
  double velocity;
  double tune;
};

// The strokes of one recording over all its cycles, with its variations and
// seeded humanisation applied. Same recording, same hits.
struct Arrangement {
  std::int64_t cycle_samples = 0;
  int cycles = 0;
  FrameKind frame = FrameKind::kNone;
  std::vector<Hit> hits;

  std::int64_t loop_samples() const { return cycle_samples * cycles; }
};

Arrangement arrange(const Recording& recording);

}  // namespace rp::synth
