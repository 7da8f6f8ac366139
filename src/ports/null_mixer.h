#pragma once

#include "ports/mixer.h"

namespace rp {

// The mixer of a run without an audio device: every call is accepted and
// nothing sounds.
class NullMixer : public Mixer {
 public:
  void play(int, bool, int) override {}
  void stop_all() override {}
  void set_pitch(int, double) override {}
  void set_gain(int, double, double) override {}
  void play_made(int, MadeLoop, MadeLoop, int) override {}
  void swap_at_cycle(int, MadeLoop) override {}
  std::optional<SlotPosition> position(int) override { return std::nullopt; }
};

}  // namespace rp
