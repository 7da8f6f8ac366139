/*
 * Turns SDL's events into pointer events in design pixels and a quit flag. take() handles one
 * event; poll() runs it over the rest of the queue and hands over everything gathered. The
 * pointer's owner outlives a poll, so a press in one batch and its release in a later one still
 * belong together.
 */
#include "platform/sdl/window_input.h"

#include <utility>

#include "platform/sdl/design_frame.h"

namespace rp {
namespace {

PointerEvent at(PointerEvent::Kind kind, double wx, double wy, int window_w, int window_h) {
  const DesignPoint p = to_design(fit_design_frame(window_w, window_h), wx, wy);
  return PointerEvent{.kind = kind, .x = p.x, .y = p.y};
}

}  // namespace

bool asks_to_quit(const SDL_Event& event) {
  return event.type == SDL_QUIT ||
         (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

std::optional<PointerEvent> PointerTranslator::translate(const SDL_Event& event, int window_w,
                                                         int window_h) {
  using Kind = PointerEvent::Kind;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& b = event.button;
      if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return std::nullopt;
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        // A mouse press while a finger holds the pointer is dropped, and its release then fails
        // the owner check below.
        if (owner_ != Owner::kNone) return std::nullopt;
        owner_ = Owner::kMouse;
        return at(Kind::kDown, b.x, b.y, window_w, window_h);
      }
      if (owner_ != Owner::kMouse) return std::nullopt;
      owner_ = Owner::kNone;
      return at(Kind::kUp, b.x, b.y, window_w, window_h);
    }
    case SDL_MOUSEMOTION: {
      const SDL_MouseMotionEvent& m = event.motion;
      // A hovering mouse moves the pointer too; a finger holding it does not yield.
      if (m.which == SDL_TOUCH_MOUSEID || owner_ == Owner::kFinger) return std::nullopt;
      return at(Kind::kMove, m.x, m.y, window_w, window_h);
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& f = event.tfinger;
      if (f.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
      // SDL gives finger positions as fractions of the window: 0.5 in a window 800 wide is 400.
      const double wx = f.x * window_w;
      const double wy = f.y * window_h;
      if (event.type == SDL_FINGERDOWN) {
        if (owner_ != Owner::kNone) return std::nullopt;
        owner_ = Owner::kFinger;
        touch_ = f.touchId;
        finger_ = f.fingerId;
        return at(Kind::kDown, wx, wy, window_w, window_h);
      }
      // Both ids must match the finger that went down, so lifting a second finger does not end the
      // press.
      if (owner_ != Owner::kFinger || f.touchId != touch_ || f.fingerId != finger_) {
        return std::nullopt;
      }
      if (event.type == SDL_FINGERUP) {
        owner_ = Owner::kNone;
        return at(Kind::kUp, wx, wy, window_w, window_h);
      }
      return at(Kind::kMove, wx, wy, window_w, window_h);
    }
    default:
      return std::nullopt;
  }
}

void SdlWindowInput::take(const SDL_Event& event) {
  if (asks_to_quit(event)) {
    taken_.quit = true;
    press_waiting_ = true;
    return;
  }
  int w = 0;
  int h = 0;
  if (window_ != nullptr) SDL_GetWindowSize(window_, &w, &h);
  // The window size is asked for at each event, so after a resize later events map through the new
  // letterbox.
  const auto pointer = translator_.translate(event, w, h);
  if (!pointer) return;
  taken_.pointer.push_back(*pointer);
  if (pointer->kind == PointerEvent::Kind::kDown) press_waiting_ = true;
}

WindowEvents SdlWindowInput::poll() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) take(event);
  // Cleared after the loop, because take() sets it again for presses in this very batch.
  press_waiting_ = false;
  return std::exchange(taken_, {});
}

}  // namespace rp
