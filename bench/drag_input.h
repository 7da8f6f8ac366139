#pragma once

#include "runtime/world.h"

namespace rp {

// A drag on the heaviest screen: the finger goes down on the tempo knob and
// moves along its track and up and down, so that the knob, the tempo and the
// knob's look change every frame (the view stays at the top: the finger
// never goes above where it went down).
inline FrameInput drag_step(long i) {
  FrameInput input;
  if (i == 0) {
    input.pointer.push_back({PointerEvent::Kind::kDown, 350, 286});
  } else {
    const double phase = static_cast<double>(i % 120);
    const double y = 286 + (phase < 60 ? phase : 120 - phase) * 6;
    const double x = 170 + static_cast<double>(i % 380);
    input.pointer.push_back({PointerEvent::Kind::kMove, x, y});
  }
  return input;
}

}  // namespace rp
