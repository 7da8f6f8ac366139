#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ports/made_voice.h"
#include "ports/mixer.h"
#include "ports/voice_output.h"
#include "ports/voice_slots.h"

namespace rp {

// The Mixer over any audio backend's VoiceOutput: which slot a new voice
// takes, each sound's rate and gain, presses that wait for their recording,
// stop_all's fades, where the newest voice of a sound stands, and what a made
// voice plays next. All calls come from one thread, the frame loop's.
class VoicePool : public Mixer, public PieceFeed {
 public:
  // `output` outlives the pool; its slots are taken up by open_slots().
  VoicePool(VoiceOutput& output, int sounds);

  void play(int sound, bool loop, int priority) override;
  void stop_all() override;
  // Negative factors play as 0 (frozen), NaN is ignored, the top is 16.
  void set_pitch(int sound, double factor) override;
  // Clamped to [0, 4]; NaN is ignored.
  void set_gain(int sound, double gain, double fade_ms) override;
  std::optional<SlotPosition> position(int sound) override;
  // Pressed before its recording was there: waiting for the output to have
  // it, or started on an output that is still fetching it.
  bool waiting(int sound) override;
  // A loop without a whole cycle is ignored, and so is its play.
  // Cycles below 1 are taken as 1.
  void set_cycles(int sound, int cycles) override;
  void play_made(int sound, MadeLoop loop, MadeLoop intro, int priority) override;
  void swap_at_cycle(int sound, MadeLoop loop) override;

  // Voices holding a sound, including those still fading out.
  [[nodiscard]] int busy_voices();

 protected:
  // Once the output's slots exist.
  void open_slots();
  // Presses whose recording has come since.
  void start_waiting();
  // Frees the slots of voices that have played to their end.
  void collect_finished();
  // Ends stop_all's fading voices: those whose fade is done, or `all`.
  void end_fades(bool all);
  [[nodiscard]] bool any_fading() const;

 private:
  struct WaitingPlay {
    int sound;
    bool loop;
    int priority;
  };
  [[nodiscard]] bool known(int sound) const;
  // The slot a new voice of `priority` takes, emptied; -1: none.
  int free_slot(int priority);
  void start_recording(int sound, bool loop, int priority);
  // A looping recording with cycles, played as a made voice of its own
  // samples when the output can: a swap then takes over at a cycle boundary.
  [[nodiscard]] std::unique_ptr<MadeVoice> recording_in_cycles(int sound) const;
  void end_voice(int slot);
  void clear(int slot);
  [[nodiscard]] int newest(int sound) const;
  MadePiece next_piece(int slot) override;

  VoiceOutput& output_;
  std::vector<VoiceSlot> slots_;
  std::vector<std::unique_ptr<MadeVoice>> made_;  // per slot: what a made voice plays
  std::vector<char> looping_;                     // per slot: a loop, not a one-shot
  std::vector<float> pitch_;
  std::vector<float> gain_;
  std::vector<double> rate_;          // pitch_ before its rounding to float
  std::vector<int> cycles_;           // the cycles a sound's recording holds
  std::vector<WaitingPlay> waiting_;  // pressed before their recording was there
  std::uint64_t started_ = 0;
};

}  // namespace rp
