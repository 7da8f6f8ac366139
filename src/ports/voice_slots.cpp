/*
 * Limits rates and gains to what a voice takes, and picks a new voice's slot in one pass over the
 * pool.
 */
#include "ports/voice_slots.h"

#include <algorithm>
#include <cmath>

namespace rp {

namespace {

std::optional<float> clamped(double value, double top) {
  // Tested first because std::clamp would hand NaN straight back.
  if (std::isnan(value)) return std::nullopt;
  return static_cast<float>(std::clamp(value, 0.0, top));
}

}  // namespace

std::optional<float> voice_pitch(double factor) { return clamped(factor, kMaxVoicePitch); }

std::optional<float> voice_gain(double gain) { return clamped(gain, kMaxVoiceGain); }

int choose_slot(const std::vector<VoiceSlot>& slots, int priority) {
  int fading = -1;
  int weakest = -1;
  for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
    const VoiceSlot& slot = slots[i];
    if (slot.sound < 0) return i;
    if (slot.fading) {
      // The oldest fade is the one given up.
      if (fading < 0 || slot.started < slots[fading].started) fading = i;
      continue;
    }
    if (weakest < 0 || slot.priority < slots[weakest].priority ||
        (slot.priority == slots[weakest].priority && slot.started < slots[weakest].started)) {
      weakest = i;
    }
  }
  if (fading >= 0) return fading;
  // Equal priority gives way: a new voice of 1 replaces the oldest 1, but is dropped when every
  // voice holds 2.
  if (weakest >= 0 && slots[weakest].priority <= priority) return weakest;
  return -1;
}

}  // namespace rp
