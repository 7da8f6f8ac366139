#pragma once

#include <optional>
#include <string>

namespace rp {

// When the live region is told what changed. A screen reader speaks each
// update whole, so it hears only of a change that has settled: nothing while
// the finger is down (a tempo drag changes the BPM every frame) or while a
// pressed loop waits for its recording, then the latest text, and at most one
// update in `min_gap_frames`. A text that only comes back to what was said
// last is not said again, unless it is about a new loop: a press is news even
// in the same words.
class AnnouncementPacer {
 public:
  explicit AnnouncementPacer(long min_gap_frames) : min_gap_(min_gap_frames) {}

  // The frame's text, which loop it is about (0: none plays) and whether it
  // is still settling; the text to say in this frame, if any.
  std::optional<std::string> next(long frame, const std::string& text, long loop, bool settling);

 private:
  long min_gap_;
  std::string said_;
  long said_loop_ = 0;
  std::optional<long> said_at_;
};

}  // namespace rp
