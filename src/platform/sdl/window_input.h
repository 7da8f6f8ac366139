#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "ports/pointer.h"

namespace rp {

// What the window's events since the last poll ask for: the pointer's
// events, in design pixels and in order, and whether the user asked to quit.
struct WindowEvents {
  std::vector<PointerEvent> pointer;
  bool quit = false;
};

// The user asked to end the app: closed the window or quit it.
bool asks_to_quit(const SDL_Event& event);

// Turns SDL events into pointer events (the left mouse button or the first
// finger). Whichever of the mouse and a finger
// goes down first owns the pointer until it lifts; other fingers are ignored,
// and so are the mouse events SDL makes up from touches (and the touches it
// makes up from the mouse). Kept apart from the event queue so it can be fed
// made-up events.
class PointerTranslator {
 public:
  // window_w x window_h: the window size in the units of SDL mouse events.
  std::optional<PointerEvent> translate(const SDL_Event& event, int window_w, int window_h);
  // The mouse button or a finger holds the pointer.
  [[nodiscard]] bool holding() const { return owner_ != Owner::kNone; }

 private:
  enum class Owner { kNone, kMouse, kFinger };
  Owner owner_ = Owner::kNone;
  SDL_TouchID touch_ = 0;
  SDL_FingerID finger_ = 0;
};

// Drains SDL's event queue once a frame. Events taken between frames (while
// the loop waits for the next one) are kept, in order, for the next poll().
class SdlWindowInput {
 public:
  explicit SdlWindowInput(SDL_Window* window) : window_(window) {}
  // The taken events and then the rest of SDL's queue.
  WindowEvents poll();
  // One event already taken off SDL's queue.
  void take(const SDL_Event& event);
  // A pointer went down, or the app was asked to quit, since the last poll().
  [[nodiscard]] bool press_waiting() const { return press_waiting_; }
  // The pointer is down (as of the events translated so far).
  [[nodiscard]] bool pointer_held() const { return translator_.holding(); }

 private:
  SDL_Window* window_;
  PointerTranslator translator_;
  WindowEvents taken_;
  bool press_waiting_ = false;
};

}  // namespace rp
