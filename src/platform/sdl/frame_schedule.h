#pragma once

#include <chrono>

namespace rp {

// When the window's frames are due: one slot per frame on a fixed grid, so
// the app's time runs at its frame rate. A press may start its frame before
// the slot is due, but never more than one slot ahead of the wall clock, and
// the frame after it keeps its own slot on the grid. Pure arithmetic on the
// times it is given.
class FrameSchedule {
 public:
  using Time = std::chrono::steady_clock::time_point;
  using Duration = std::chrono::steady_clock::duration;

  // The first frame is due at `first`.
  FrameSchedule(Time first, Duration period) : due_(first), period_(period) {}

  // A frame ended at `now`: the next one takes the following slot. One that
  // fell more than a slot behind starts at once, and the grid moves to it
  // rather than racing through the missed slots.
  void frame_done(Time now, Duration period);
  // When the next frame should start: its slot, or, with a press waiting,
  // as early as keeps it within one slot of the wall clock.
  [[nodiscard]] Time start_at(bool press_waiting) const;

 private:
  Time due_;
  Duration period_;
};

// One frame of `fps` as the clock's duration.
FrameSchedule::Duration frame_period(double fps);

}  // namespace rp
