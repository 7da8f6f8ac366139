#pragma once

namespace rp {

// Knob travel, in absolute content x.
inline constexpr double kTravelLeft = 170;
inline constexpr double kTravelRight = 550;

// Position to values, in this order of operations (the values must match to
// the last bit).
inline double tempo_position(double x) { return (x - 50) / 600; }
inline double tempo_factor(double horz1) { return (horz1 + 2) / 2.5; }
inline double volume_gain(double x) {
  double music = x / 400;
  music = music - 0.4;
  return music;
}

}  // namespace rp
