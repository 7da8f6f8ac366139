#pragma once

#include "platform/sdl/frame_schedule.h"
#include "platform/sdl/window_input.h"

namespace rp {

// Waits between the window's frames for SDL's events, without spinning: each
// event that arrives goes to the window input for its next poll(), and a
// press (or a quit) ends the wait at once, so its frame starts then rather
// than at its slot. While the pointer is held it simply sleeps to the slot.
class FramePacer {
 public:
  explicit FramePacer(SdlWindowInput& input);
  // After a frame: returns when the next one should start, with the slot it
  // was due in (a press may start it up to a slot early).
  std::chrono::steady_clock::time_point wait(double fps);

 private:
  SdlWindowInput& input_;
  FrameSchedule schedule_;
};

}  // namespace rp
