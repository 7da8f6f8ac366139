#pragma once

#include <cstdint>
#include <vector>

namespace rp {

// What the mixer knows about one OpenAL source of its pool.
struct VoiceSlot {
  int sound = -1;  // -1: free
  int priority = 0;
  std::uint64_t started = 0;  // start order, to find the oldest
  bool fading = false;        // stopped by stop_all, ramping down before the real stop
};

// The slot a new voice of `priority` takes: a free one, else one that is fading
// out anyway, else the lowest-priority voice (oldest among equals) unless its
// priority is higher than the new one's. -1 when the new voice must be dropped.
int choose_slot(const std::vector<VoiceSlot>& slots, int priority);

}  // namespace rp
