#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace rp {

// What a mixer knows about one voice of its pool.
struct VoiceSlot {
  int sound = -1;  // -1: free
  int priority = 0;
  std::uint64_t started = 0;  // start order, to find the oldest
  bool fading = false;        // stopped by stop_all, ramping down before the real stop
};

// A playback-rate factor or gain as a voice takes it: nothing for NaN (the
// voice keeps its value), negatives as 0 (a frozen or silent voice), and at
// most kMaxVoicePitch or kMaxVoiceGain.
inline constexpr double kMaxVoicePitch = 16.0;
inline constexpr double kMaxVoiceGain = 4.0;
std::optional<float> voice_pitch(double factor);
std::optional<float> voice_gain(double gain);

// The slot a new voice of `priority` takes: a free one, else one that is fading
// out anyway, else the lowest-priority voice (oldest among equals) unless its
// priority is higher than the new one's. -1 when the new voice must be dropped.
int choose_slot(const std::vector<VoiceSlot>& slots, int priority);

}  // namespace rp
