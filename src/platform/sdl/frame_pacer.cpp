#include "platform/sdl/frame_pacer.h"

#include <SDL.h>

#include <thread>

namespace rp {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

FramePacer::FramePacer(SdlWindowInput& input)
    : input_(input), schedule_(Clock::now(), frame_period(60)) {}

Clock::time_point FramePacer::wait(double fps) {
  schedule_.frame_done(Clock::now(), frame_period(fps));
  const Clock::time_point slot = schedule_.start_at(false);
  for (;;) {
    const Clock::time_point start = schedule_.start_at(input_.press_waiting());
    const Clock::time_point now = Clock::now();
    if (now >= start) return slot;
    // While the pointer is held no event can start a frame early (a second
    // finger is ignored), so a drag's motion stays queued for the next frame
    // rather than waking the loop with each of its 120 events a second.
    if (input_.pointer_held()) {
      std::this_thread::sleep_until(start);
      return slot;
    }
    // SDL waits whole milliseconds. Rounding up lets a frame start up to a
    // millisecond after its slot, which nobody sees (the grid keeps the app's
    // time), and wakes the loop once a frame instead of twice.
    const auto wait_ms = std::chrono::ceil<std::chrono::milliseconds>(start - now);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(wait_ms.count())) == 0) {
      // Timed out. Should SDL have come back early, sleep out the rest:
      // never spin.
      std::this_thread::sleep_until(start);
      return slot;
    }
    input_.take(event);
  }
}

}  // namespace rp
