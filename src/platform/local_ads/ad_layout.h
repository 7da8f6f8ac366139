#pragma once

#include "platform/view_rect.h"

namespace rp {

// Where the advertising overlays sit, in view pixels of the 720x1280 design.

inline constexpr double kBannerHeight = 110;
inline constexpr ViewRect kBannerStrip{0, kViewHeight - kBannerHeight, kViewWidth, kBannerHeight};

inline constexpr ViewRect kInterstitialArea{0, 0, kViewWidth, kViewHeight};
inline constexpr double kAdCloseCentreX = 660;
inline constexpr double kAdCloseCentreY = 60;
inline constexpr double kAdCloseSize = 80;
inline constexpr ViewRect kAdCloseControl{kAdCloseCentreX - kAdCloseSize / 2,
                                          kAdCloseCentreY - kAdCloseSize / 2, kAdCloseSize,
                                          kAdCloseSize};

}  // namespace rp
