/*
 * Queues records with the frame they were made in and hands out, in order, those from earlier
 * frames.
 */
#include "overlays/local_ads/deferred_records.h"

#include <algorithm>
#include <iterator>

namespace rp {

void DeferredRecords::add(long made_in_frame, AdRecord record) {
  pending_.push_back({made_in_frame, std::move(record)});
}

// With records from frames 4, 4 and 5, a call at frame 5 returns the first two and keeps the third
// for a later frame.
std::vector<AdRecord> DeferredRecords::take_before(long current_frame) {
  // Frames only grow, so the records that are due form a prefix.
  const auto due_end = std::find_if(pending_.begin(), pending_.end(),
                                    [&](const Pending& p) { return p.frame >= current_frame; });
  std::vector<AdRecord> due;
  due.reserve(static_cast<std::size_t>(std::distance(pending_.begin(), due_end)));
  for (auto it = pending_.begin(); it != due_end; ++it) due.push_back(std::move(it->record));
  pending_.erase(pending_.begin(), due_end);
  return due;
}

}  // namespace rp
