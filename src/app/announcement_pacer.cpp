/*
 * Compares each frame's text and loop with the last pair said; a change held back is not stored,
 * so later frames try again.
 */
#include "app/announcement_pacer.h"

namespace rp {

std::optional<std::string> AnnouncementPacer::next(long frame, const std::string& text, long loop,
                                                   bool settling) {
  if (settling || (text == said_ && loop == said_loop_)) return std::nullopt;
  if (said_at_ && frame - *said_at_ < min_gap_) return std::nullopt;
  said_ = text;
  said_loop_ = loop;
  said_at_ = frame;
  return said_;
}

}  // namespace rp
