#pragma once

#include <AL/al.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/openal/openal_output.h"
#include "platform/openal/openal_stream.h"
#include "platform/openal/sound_bank.h"
#include "platform/openal/underrun_counter.h"
#include "ports/device.h"
#include "ports/voice_output.h"
#include "ports/voice_pool.h"

namespace rp {

struct MixerOptions {
  int voices = 32;
  // A voice ended by stop_all ramps to silence over this many frames instead
  // of being cut mid-waveform (4 ms at 48 kHz). 0 cuts at once.
  int stop_fade_frames = 192;
  // A device pauses once no voice has been busy (playing or fading) for this
  // long, so that nothing mixes silence, and goes on at the next play(). 0
  // keeps it running. The loopback device mixes only when asked anyway.
  std::chrono::milliseconds rest_after_silence{2000};
};

// The Mixer on OpenAL Soft: the voice pool over sources that play static
// buffers from a SoundBank (recordings) or queues of buffers (made voices).
// All calls come from one thread, the frame loop's.
class OpenAlMixer : public VoicePool, private VoiceOutput {
 public:
  // Headless: the loopback device, mixed only by render(); a play() of a
  // sound not decoded yet waits for the decode worker, so that it sounds from
  // the same sample every run. Null (and one log line) when OpenAL cannot
  // give one.
  static std::unique_ptr<OpenAlMixer> open_loopback(SoundBankConfig sounds, DebugLog& log,
                                                    MixerOptions options = {});
  // The system's default output. A play() of a sound not decoded yet starts
  // at the first pump() after the decode worker has it; the caller's thread
  // never decodes. Null (and one log line) when there is none: the app then
  // runs silent on a NullMixer.
  static std::unique_ptr<OpenAlMixer> open_device(SoundBankConfig sounds, DebugLog& log,
                                                  MixerOptions options = {},
                                                  DeviceOptions device = {});
  ~OpenAlMixer() override;
  OpenAlMixer(const OpenAlMixer&) = delete;
  OpenAlMixer& operator=(const OpenAlMixer&) = delete;

  // Gain: `fade_ms` is not used; the change is immediate, and OpenAL smooths
  // it over the next mixed block. Position: the source's own read position,
  // exact on the loopback device; on a device it leads what is heard by the
  // output latency.

  // Decodes these sounds in the background.
  void preload(const std::vector<int>& sounds);
  // Once a frame: buffers for background decodes, finished one-shot voices,
  // and (on a device) the made voices' queues, the end of stop_all's fades,
  // a look at whether the output queue ran dry since the last frame (each
  // time it did is logged), and the rest of a silent device.
  void pump();
  // Loopback: mixes the next `frames` mono 16-bit samples at 48 000 Hz. Voices
  // started since the last call begin at out[0]. A device mixer writes zeros.
  void render(int16_t* out, int frames);

  [[nodiscard]] bool loopback() const { return output_->loopback(); }
  // Device: the times the output queue ran dry so far.
  [[nodiscard]] long underruns() const { return underruns_.count(); }
  // Device: paused after a silence, until the next play().
  [[nodiscard]] bool resting() const { return resting_; }
  // Device: how much audio it has mixed since it opened, in ns (its clock).
  [[nodiscard]] std::optional<std::int64_t> mixed_ns() const { return output_->mixed_ns(); }
  [[nodiscard]] std::string description() const { return output_->description(); }
  [[nodiscard]] SoundBank& bank() { return *bank_; }

 private:
  OpenAlMixer(std::unique_ptr<OpenAlOutput> output, SoundBankConfig sounds, DebugLog& log,
              MixerOptions options);
  // The voice output.
  [[nodiscard]] int slot_count() const override { return static_cast<int>(sources_.size()); }
  [[nodiscard]] bool known(int sound) const override { return bank_->known(sound); }
  Supply take(int sound) override;
  [[nodiscard]] bool pending(int sound) const override { return bank_->pending(sound); }
  void release(int sound) override { bank_->release(sound); }
  void give_up(int sound) override { bank_->give_up(sound); }
  void start(int slot, int sound, bool loop, float rate, float gain) override;
  void start_made(int slot, PieceFeed& feed, float rate, float gain) override;
  std::shared_ptr<const std::vector<std::int16_t>> samples(int sound) override;
  void start_pieces(int slot, int sound, PieceFeed& feed, float rate, float gain) override;
  // Only a recording at 48 000 Hz: a queue holds one format.
  // A recording played whole ends only at its pass's end: cycle 0.
  std::optional<std::int64_t> follow(int slot, PieceFeed& feed, std::int64_t cycle_frames) override;
  void set_slot_rate(int slot, float rate) override;
  void set_slot_gain(int slot, float gain) override;
  bool fade_out(const std::vector<int>& slots) override;
  [[nodiscard]] bool fade_done(int slot) override;
  void stop(int slot) override;
  [[nodiscard]] bool ended(int slot) override;
  std::optional<SlotPlace> place(int slot) override;
  std::optional<std::int64_t> played(int slot) override;

  // Frames of a made voice's pieces that must wait in its queue before the
  // library mixes `frames` of output (loopback) or runs until the next pump.
  [[nodiscard]] std::int64_t stream_lead(int slot, std::int64_t frames) const;
  // Queues every made voice's pieces ahead of what the library mixes next.
  void top_up_streams(std::int64_t frames);
  void watch_output();
  void rest_when_silent();
  void wake();

  std::unique_ptr<OpenAlOutput> output_;
  DebugLog& log_;
  UnderrunCounter underruns_;
  std::unique_ptr<SoundBank> bank_;
  MixerOptions options_;
  std::vector<ALuint> sources_;
  // The recording a slot plays, whose buffer it holds from the bank.
  struct Held {
    int sound = -1;
    ALuint buffer = 0;
  };
  std::vector<Held> held_;             // per slot
  std::vector<float> rates_;           // per slot: the rate it plays at
  std::vector<OpenAlStream> streams_;  // per slot: a made voice's queue
  std::vector<ALuint> taken_;          // per sound: the buffer take() found
  std::vector<std::chrono::steady_clock::time_point> fade_ends_;
  std::chrono::steady_clock::time_point last_busy_ = std::chrono::steady_clock::now();
  bool resting_ = false;
};

}  // namespace rp
