#pragma once

#include <deque>
#include <optional>

namespace rp {

// Tap tempo: the mean interval of the last taps, counted in frames of the
// frame loop. A pause longer than the slowest tempo starts a new count.
class TapTempo {
 public:
  explicit TapTempo(double frames_per_second = 60) : fps_(frames_per_second) {}
  // A tap in `frame`; the tempo of the taps so far once there are two
  // (whole BPM, within the practice range).
  std::optional<int> tap(long frame);

  static constexpr std::size_t kIntervals = 4;  // the last taps averaged

 private:
  double fps_;
  std::deque<long> taps_;
};

}  // namespace rp
