#pragma once

#include "runtime/pointer.h"

namespace rp {

// Where the advertising overlays sit, in view pixels of the 720x1280 design.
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

inline constexpr double kBannerHeight = 110;
inline constexpr ViewRect kBannerStrip{0, kViewHeight - kBannerHeight, kViewWidth, kBannerHeight};

inline constexpr ViewRect kInterstitialArea{0, 0, kViewWidth, kViewHeight};
inline constexpr double kAdCloseCentreX = 660;
inline constexpr double kAdCloseCentreY = 60;
inline constexpr double kAdCloseSize = 72;
inline constexpr ViewRect kAdCloseControl{kAdCloseCentreX - kAdCloseSize / 2,
                                          kAdCloseCentreY - kAdCloseSize / 2, kAdCloseSize,
                                          kAdCloseSize};

}  // namespace rp
