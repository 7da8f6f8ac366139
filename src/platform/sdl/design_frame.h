#pragma once

namespace rp {

// The app draws into a fixed portrait frame; windows show it letterboxed.
inline constexpr int kDesignWidth = 720;
inline constexpr int kDesignHeight = 1280;

struct DesignPoint {
  double x = 0;
  double y = 0;
};

// Where the design frame sits inside an output area: uniform scale, centred.
struct Letterbox {
  double scale = 1;
  double offset_x = 0;
  double offset_y = 0;
};

Letterbox fit_design_frame(int output_w, int output_h);

// Output pixel -> design pixel. Points on the black bars map outside
// 0..kDesignWidth / 0..kDesignHeight; they are not clamped.
DesignPoint to_design(const Letterbox& box, double x, double y);

}  // namespace rp
