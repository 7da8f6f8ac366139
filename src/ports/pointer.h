#pragma once

namespace rp {

// One pointer: the left mouse button or the first finger. Positions are in
// view pixels (design resolution, from the top-left of view 0).
struct PointerEvent {
  // kCancel: the gesture was taken by something over the app (a dialog or
  // an advert came up): the button counts as up from now on, and nothing is
  // released.
  enum class Kind { kDown, kMove, kUp, kCancel };
  Kind kind = Kind::kMove;
  double x = 0;
  double y = 0;
};

struct PointerState {
  double x = 0;  // view pixels
  double y = 0;
  bool held = false;       // button down after this frame's events
  bool went_down = false;  // went down in this frame
  bool released = false;   // released in this frame
};

}  // namespace rp
