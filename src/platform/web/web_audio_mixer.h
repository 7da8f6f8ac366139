#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ports/voice_output.h"
#include "ports/voice_pool.h"

namespace rp {

// The Mixer on Web Audio: the voice pool over the page's voices. The page
// plays a recording's voice as an AudioBufferSourceNode through a GainNode,
// fetching and decoding recordings in the background, and starts a voice
// once its recording is there. A made voice is a looping source of its loop,
// which the browser loops by itself (a hidden page runs no frames); a piece
// that does not follow on in the same loop (the intro's end, a swap) is a
// new source started on the audio clock, where the old one stops.
class WebAudioMixer final : public VoicePool, private VoiceOutput {
 public:
  explicit WebAudioMixer(const std::vector<std::string>& sound_names, int voices = 32);

  // Fetches and decodes these sounds in the background, before any other.
  static void preload(const std::vector<int>& sounds);
  // Once a frame: frees the slots of one-shot voices that have ended, and
  // hands made voices the pieces they play next.
  void pump();

 private:
  // A made voice's pieces as far as they are handed to the page.
  struct MadeState {
    PieceFeed* feed = nullptr;
    MadePiece last;               // the piece handed last
    std::int64_t handed_end = 0;  // where the pieces handed so far end
  };

  // The voice output.
  [[nodiscard]] int slot_count() const override { return static_cast<int>(made_.size()); }
  [[nodiscard]] bool known(int sound) const override { return sound >= 0 && sound < sounds_; }
  // The page fetches what a voice waits for itself.
  Supply take(int /*sound*/) override { return Supply::kReady; }
  [[nodiscard]] bool pending(int /*sound*/) const override { return false; }
  void release(int /*sound*/) override {}
  void give_up(int /*sound*/) override {}
  // A recording's voice: the page starts it once its recording is decoded.
  void start(int slot, int sound, bool loop, float rate, float gain) override;
  std::optional<SlotPlace> place(int slot) override;
  // The page is still fetching or decoding the voice's recording.
  [[nodiscard]] bool fetching(int slot) override;
  // A made voice: a GainNode whose segments are sources of their loops.
  void start_made(int slot, PieceFeed& feed, float rate, float gain) override;
  // The handover is a source started on the audio clock at the pass's end.
  std::optional<std::int64_t> follow(int slot, PieceFeed& feed, std::int64_t cycle_frames) override;
  std::optional<std::int64_t> played(int slot) override;
  // Every voice.
  void set_slot_rate(int slot, float rate) override;
  void set_slot_gain(int slot, float gain) override;
  // The page ramps every voice down itself and forgets them at once.
  bool fade_out(const std::vector<int>& slots) override;
  [[nodiscard]] bool fade_done(int /*slot*/) override { return true; }
  void stop(int slot) override;
  [[nodiscard]] bool ended(int slot) override;

  void take_ended();
  // Hands the made voice in `slot` its pieces up to its lead ahead.
  void top_up(int slot);

  int sounds_;
  std::vector<MadeState> made_;  // per slot
  std::vector<char> ended_;      // per slot: the page said it ended
  std::vector<float> rates_;     // per slot
};

}  // namespace rp
