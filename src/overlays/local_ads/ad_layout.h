#pragma once

#include "overlays/view_rect.h"

namespace rp {

// Where the advertising overlays sit, in view pixels of the design, 720 wide
// and `view_height` high: the banner along the bottom edge, the interstitial
// over the whole view with its close control in the top right corner.

inline constexpr double kBannerHeight = 110;
inline constexpr ViewRect banner_strip(double view_height) {
  return {0, view_height - kBannerHeight, kViewWidth, kBannerHeight};
}
inline constexpr ViewRect interstitial_area(double view_height) {
  return {0, 0, kViewWidth, view_height};
}
inline constexpr double kAdCloseCentreX = 660;
inline constexpr double kAdCloseCentreY = 60;
inline constexpr double kAdCloseSize = 80;
inline constexpr ViewRect kAdCloseControl{kAdCloseCentreX - kAdCloseSize / 2,
                                          kAdCloseCentreY - kAdCloseSize / 2, kAdCloseSize,
                                          kAdCloseSize};

}  // namespace rp
