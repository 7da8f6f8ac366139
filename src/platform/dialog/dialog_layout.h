#pragma once

namespace rp {

// The message dialog in view pixels of the 720x1280 design: the panel in the
// middle of the view, the text in its upper part, the close control below.
struct DialogBox {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
  [[nodiscard]] bool contains(double px, double py) const {
    return px >= x && px < x + w && py >= y && py < y + h;
  }
};

inline constexpr double kDialogCentreX = 360;
inline constexpr double kDialogCentreY = 640;
inline constexpr DialogBox kDialogPanel{kDialogCentreX - 310, kDialogCentreY - 180, 620, 360};
inline constexpr DialogBox kDialogClose{kDialogCentreX - 110, kDialogPanel.y + kDialogPanel.h - 96,
                                        220, 72};
inline constexpr DialogBox kDialogText{kDialogPanel.x + 40, kDialogPanel.y + 32,
                                       kDialogPanel.w - 80,
                                       kDialogClose.y - 16 - (kDialogPanel.y + 32)};

}  // namespace rp
