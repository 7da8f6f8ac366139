#pragma once

#include <cstdint>
#include <vector>

namespace rp::synth {

// The highest magnitude around each sample, reconstructed at quarter-sample
// steps: peaks between samples count too. With `ring`, the end runs on into
// the start.
std::vector<float> peaks_between_samples(const std::vector<float>& x, bool ring);

// A true-peak limiter with a short look-ahead: the gain ramps down ahead of
// each peak, holds for a while after it and recovers slowly. The peaks of a
// sound are found once, so the gain curve for any scale of it and any
// ceiling costs a few plain passes: levelling tries many.
class PeakLimiter {
 public:
  PeakLimiter(const std::vector<float>& x, bool ring, double hold_s);

  // The highest peak between samples, unscaled.
  float highest() const { return highest_; }

  // Writes x * scale * gain into `out`, the gain holding the true peak at
  // `ceiling`. Returns the largest cut in dB.
  double apply(const std::vector<float>& x, double scale, double ceiling, std::vector<float>& out);

 private:
  // The gain each sample needs for itself: min(1, threshold / peak).
  void needed(double threshold);
  // From `needed_`: the lowest over each window of `hold` back and `look`
  // ahead, averaged over `look`, so the gain is down in time for every peak.
  void smoothed();
  // Slow recovery after each cut; returns the lowest gain.
  float released();

  std::vector<float> peaks_;
  float highest_ = 0;
  bool ring_;
  std::int64_t look_, hold_;
  std::vector<float> needed_, forward_, backward_, gain_;
};

// Limits `samples` in place at `ceiling` (linear). Returns the largest cut in dB.
double limit_peaks(std::vector<float>& samples, double ceiling, bool ring, double hold_s = 0.0);

}  // namespace rp::synth
