#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "synth/arrangement.h"
#include "synth/loudness.h"
#include "synth/rhythm_types.h"

namespace rp::synth {

struct Loop {
  std::vector<float> samples;  // mono, kSampleRate, at kTargetLufs, dithered for 16 bits
  std::int64_t cycle_samples = 0;
  int cycles = 0;
  Levelling levelling;
};

// Renders a whole number of cycles. Strokes, room and limiter work on a ring
// the length of the loop, so the tails of the last strokes continue from the
// first sample and the loop plays on across its seam without a step.
Loop render_recording(const Recording& recording);

// The seed of a recording's stroke noise.
std::uint64_t noise_seed(const Recording& recording);

// Sound laid over a loop after its levelling (a click that keeps its own
// level); the peaks are limited again afterwards.
using Overlay = std::function<void(std::vector<float>& ring)>;

// The loop of `plan`'s hits as render_recording makes it: the one way every
// loop is rendered.
Loop render_arrangement(const Arrangement& plan, std::uint64_t seed, const Overlay& overlay = {});

// The interface click, not looped, at the loops' loudness.
struct ClickSound {
  std::vector<float> samples;
  Levelling levelling;
};
ClickSound render_click(const Click& click);

// One stroke as the loops play it, in the room unless `dry`, until it has
// died away. Lower-case (ghost) names play softer, as in the notation.
std::vector<float> render_stroke(FrameKind instrument, const std::string& name, double velocity,
                                 std::uint64_t seed, bool dry);

}  // namespace rp::synth
