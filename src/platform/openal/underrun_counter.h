#pragma once

#include <cstdint>
#include <deque>

namespace rp {

// Counts the times an output queue ran dry, from two clocks read now and
// then: the wall clock and how much audio the mixer has produced. A queue
// of `queue_ns` runs dry when, since some moment, the wall clock moved on by
// more than the queue plus what was mixed meanwhile: the device had nothing
// left to play. Comparing only moments within `window_ns` of each other
// keeps the slow drift between a sound card's clock and the wall clock out.
// A stall counts once, however long it lasts, until the mixer moves again.
class UnderrunCounter {
 public:
  explicit UnderrunCounter(std::int64_t queue_ns, std::int64_t window_ns = 1'000'000'000)
      : queue_ns_(queue_ns), window_ns_(window_ns) {}
  // True when this reading shows a new underrun.
  bool observe(std::int64_t wall_ns, std::int64_t mixed_ns);
  // Forgets the readings so far, keeping the count: after the device was
  // paused, its clock stood still on purpose.
  void restart();
  [[nodiscard]] long count() const { return count_; }

 private:
  struct Reading {
    std::int64_t wall_ns;
    std::int64_t behind_ns;  // wall clock minus audio mixed
  };
  std::int64_t queue_ns_;
  std::int64_t window_ns_;
  // The readings of the window whose behind_ns rises from front to back:
  // the front is the least behind the mixer has been in the window.
  std::deque<Reading> least_behind_;
  std::int64_t last_mixed_ns_ = -1;
  bool dry_ = false;
  long count_ = 0;
};

}  // namespace rp
