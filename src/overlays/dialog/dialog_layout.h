#pragma once

#include "overlays/view_rect.h"

namespace rp {

// The message dialog in view pixels of the 720x1280 design: the panel in the
// middle of the view, the text in its upper part, the close control below.
inline constexpr double kDialogCentreX = 360;
inline constexpr double kDialogCentreY = 640;
inline constexpr ViewRect kDialogPanel{kDialogCentreX - 310, kDialogCentreY - 180, 620, 360};
inline constexpr ViewRect kDialogClose{kDialogCentreX - 110, kDialogPanel.y + kDialogPanel.h - 100,
                                       220, 80};
inline constexpr ViewRect kDialogText{kDialogPanel.x + 40, kDialogPanel.y + 32, kDialogPanel.w - 80,
                                      kDialogClose.y - 16 - (kDialogPanel.y + 32)};

}  // namespace rp
