#pragma once

#include "ports/pointer.h"

namespace rp {

// A rectangle in view pixels of the 720x1280 design frame.
struct ViewRect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
  [[nodiscard]] bool contains(double px, double py) const {
    return px >= x && px < x + w && py >= y && py < y + h;
  }
  [[nodiscard]] bool contains(const PointerEvent& e) const { return contains(e.x, e.y); }
};

inline constexpr double kViewWidth = 720;
inline constexpr double kViewHeight = 1280;

}  // namespace rp
