#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ports/mixer.h"
#include "ports/voice_slots.h"

namespace rp {

// The Mixer on Web Audio. The voice bookkeeping (which slot a new voice takes,
// what each sound's rate and gain are) lives here; the page plays each voice
// as a looping AudioBufferSourceNode through a GainNode, fetching and
// decoding recordings in the background.
class WebAudioMixer final : public Mixer {
 public:
  explicit WebAudioMixer(const std::vector<std::string>& sound_names, int voices = 32);

  void play(int sound, bool loop, int priority) override;
  void stop_all() override;
  void set_pitch(int sound, double factor) override;
  void set_gain(int sound, double gain, double fade_ms) override;
  // From the page's audio clock, so it runs on between frames.
  std::optional<SlotPosition> position(int sound) override;
  // The page is still fetching or decoding the recording of its newest voice.
  bool waiting(int sound) override;

  // Fetches and decodes these sounds in the background, before any other.
  static void preload(const std::vector<int>& sounds);
  // Once a frame: frees the slots of one-shot voices that have ended.
  void pump();

 private:
  // The slot of the newest voice of `sound`, or -1.
  [[nodiscard]] int newest_slot(int sound) const;
  [[nodiscard]] bool known(int sound) const {
    return sound >= 0 && sound < static_cast<int>(pitch_.size());
  }

  std::vector<VoiceSlot> slots_;
  std::vector<float> pitch_;
  std::vector<float> gain_;
  std::vector<double> rate_;  // the factor as asked for, for the position
  std::uint64_t started_ = 0;
};

}  // namespace rp
