#include "practice/tap_tempo.h"

#include <algorithm>
#include <cmath>

#include "practice/practice_settings.h"

namespace rp {

std::optional<int> TapTempo::tap(long frame) {
  // Two taps further apart than a beat at the slowest tempo belong to
  // different counts.
  const double longest = 60.0 * fps_ / kMinBpm;
  if (!taps_.empty() && (frame <= taps_.back() || frame - taps_.back() > longest)) taps_.clear();
  taps_.push_back(frame);
  while (taps_.size() > kIntervals + 1) taps_.pop_front();
  if (taps_.size() < 2) return std::nullopt;
  const double mean =
      static_cast<double>(taps_.back() - taps_.front()) / static_cast<double>(taps_.size() - 1);
  const long bpm = std::lround(60.0 * fps_ / mean);
  return static_cast<int>(std::clamp<long>(bpm, kMinBpm, kMaxBpm));
}

}  // namespace rp
