/*
 * Fits the fixed design frame into an output area and maps output points back through the
 * resulting scale and offsets.
 */
#include "platform/sdl/design_frame.h"

#include <algorithm>

namespace rp {

Letterbox fit_design_frame(int output_w, int output_h) {
  if (output_w <= 0 || output_h <= 0) return Letterbox{};
  // The smaller ratio makes both sides fit: 1440 x 1280 gives scale 1 and side bars of 360.
  const double scale = std::min(static_cast<double>(output_w) / kDesignWidth,
                                static_cast<double>(output_h) / kDesignHeight);
  return Letterbox{scale, (output_w - kDesignWidth * scale) / 2,
                   (output_h - kDesignHeight * scale) / 2};
}

DesignPoint to_design(const Letterbox& box, double x, double y) {
  return DesignPoint{(x - box.offset_x) / box.scale, (y - box.offset_y) / box.scale};
}

}  // namespace rp
