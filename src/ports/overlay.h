#pragma once

#include "ports/pointer.h"
#include "ports/renderer.h"

namespace rp {

// Something the platform draws over the app's screen and that may take the
// pointer: the message dialog, an interstitial, the banner strip.
class Overlay {
 public:
  virtual ~Overlay() = default;
  // While modal, every pointer event goes to the overlay and none to the app.
  [[nodiscard]] virtual bool modal() const = 0;
  // Offered each pointer event (view pixels) before the app; true: taken.
  virtual bool handle_pointer(const PointerEvent& event) = 0;
  // Once a frame, before the app's handlers (`frame` counts from 1).
  virtual void tick(long frame) = 0;
  // The view's height in view pixels: 1280 on a 9:16 display, more where
  // the view grows to a taller one. Given before each frame's pointer events.
  virtual void set_view_height(double /*height*/) {}
  // Drawn after the app's instances, in view pixels.
  virtual void draw(Renderer& renderer) = 0;
};

}  // namespace rp
