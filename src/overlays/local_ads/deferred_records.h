#pragma once

#include <vector>

#include "ports/ads.h"

namespace rp {

// Event records held back until the frame after the one they were made in,
// so that the app always receives them asynchronously, as from a real
// advertising service.
class DeferredRecords {
 public:
  void add(long made_in_frame, AdRecord record);
  // Records made before `current_frame`, oldest first; they leave the queue.
  std::vector<AdRecord> take_before(long current_frame);
  [[nodiscard]] bool empty() const { return pending_.empty(); }

 private:
  struct Pending {
    long frame = 0;
    AdRecord record;
  };
  std::vector<Pending> pending_;
};

}  // namespace rp
