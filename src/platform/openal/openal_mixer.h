#pragma once

#include <AL/al.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/openal/openal_output.h"
#include "platform/openal/sound_bank.h"
#include "platform/openal/underrun_counter.h"
#include "ports/device.h"
#include "ports/mixer.h"
#include "ports/voice_slots.h"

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

// The Mixer on OpenAL Soft: a pool of sources playing static buffers from a
// SoundBank. All calls come from one thread, the frame loop's.
class OpenAlMixer : public Mixer {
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

  void play(int sound, bool loop, int priority) override;
  void stop_all() override;
  // Negative factors play as 0 (frozen), NaN is ignored, the top is 16.
  void set_pitch(int sound, double factor) override;
  // Clamped to [0, 4]; NaN is ignored. `fade_ms` is not used: the change is
  // immediate, and OpenAL smooths it over the next mixed block.
  void set_gain(int sound, double gain, double fade_ms) override;
  // The source's own read position: exact on the loopback device; on a
  // device it leads what is heard by the output latency.
  std::optional<SlotPosition> position(int sound) override;
  // Pressed while its recording was still decoding.
  bool waiting(int sound) override;

  // Decodes these sounds in the background.
  void preload(const std::vector<int>& sounds);
  // Once a frame: buffers for background decodes, finished one-shot voices,
  // and (on a device) the end of stop_all's fades, a look at whether the
  // output queue ran dry since the last frame (each time it did is logged),
  // and the rest of a silent device.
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
  // Voices holding a sound, including those still fading out.
  [[nodiscard]] int busy_voices();
  [[nodiscard]] SoundBank& bank() { return *bank_; }

 private:
  OpenAlMixer(std::unique_ptr<OpenAlOutput> output, SoundBankConfig sounds, DebugLog& log,
              MixerOptions options);
  struct WaitingPlay {
    int sound;
    bool loop;
    int priority;
  };
  void start_voice(int sound, ALuint buffer, bool loop, int priority);
  void start_waiting();
  void collect_finished();
  void watch_output();
  void rest_when_silent();
  void wake();
  void end_voice(int slot);
  void end_fading_voices(bool only_expired);
  [[nodiscard]] bool any_fading() const;

  std::unique_ptr<OpenAlOutput> output_;
  DebugLog& log_;
  UnderrunCounter underruns_;
  std::unique_ptr<SoundBank> bank_;
  MixerOptions options_;
  std::vector<ALuint> sources_;
  std::vector<VoiceSlot> slots_;
  std::vector<std::chrono::steady_clock::time_point> fade_ends_;
  std::vector<float> pitch_;
  std::vector<float> gain_;
  std::vector<double> rate_;          // pitch_ before its rounding to float
  std::vector<WaitingPlay> waiting_;  // pressed before their decode was done
  std::uint64_t started_ = 0;
  std::chrono::steady_clock::time_point last_busy_ = std::chrono::steady_clock::now();
  bool resting_ = false;
};

}  // namespace rp
