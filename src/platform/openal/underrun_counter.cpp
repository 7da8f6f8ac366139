/*
 * Tracks how far the mixer lags the wall clock and reports an underrun once that lag exceeds its
 * lowest value in the window by more than the queue length.
 */
#include "platform/openal/underrun_counter.h"

namespace rp {

bool UnderrunCounter::observe(std::int64_t wall_ns, std::int64_t mixed_ns) {
  const bool mixer_moved = mixed_ns != last_mixed_ns_;
  last_mixed_ns_ = mixed_ns;
  const Reading now{wall_ns, wall_ns - mixed_ns};
  if (dry_) {
    if (!mixer_moved) return false;
    // Playing again: measure from here on.
    dry_ = false;
    least_behind_.clear();
  }
  while (!least_behind_.empty() && least_behind_.front().wall_ns < wall_ns - window_ns_) {
    least_behind_.pop_front();
  }
  // This reading outlasts the earlier ones and lags no more than these, so they can never be the
  // minimum again.
  while (!least_behind_.empty() && least_behind_.back().behind_ns >= now.behind_ns) {
    least_behind_.pop_back();
  }
  least_behind_.push_back(now);
  if (now.behind_ns - least_behind_.front().behind_ns <= queue_ns_) return false;
  ++count_;
  dry_ = true;
  least_behind_.clear();
  return true;
}

void UnderrunCounter::restart() {
  least_behind_.clear();
  last_mixed_ns_ = -1;
  dry_ = false;
}

}  // namespace rp
