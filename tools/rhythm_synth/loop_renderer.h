#pragma once

#include <cstdint>
#include <vector>

#include "rhythm_synth/rhythm_types.h"

namespace rp::synth {

inline constexpr double kPeakDbfs = -1.0;

struct Loop {
  std::vector<float> samples;  // mono, kSampleRate, peak at kPeakDbfs
  std::int64_t cycle_samples = 0;
  int cycles = 0;
};

// Renders a whole number of cycles. Strokes are added on a ring the length of
// the loop, so the tails of the last strokes continue from the first sample
// and the loop plays on across its seam without a step.
Loop render_recording(const Recording& recording);

// The interface click, not looped, peak at kPeakDbfs.
std::vector<float> render_click(const Click& click);

// Scales so that the largest magnitude is at `dbfs`; silence stays silence.
void normalise_peak(std::vector<float>& samples, double dbfs);

}  // namespace rp::synth
