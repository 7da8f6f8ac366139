#pragma once

#include <cstdint>
#include <optional>

namespace rp {

// Where a playing voice stands in its recording, in sample frames of the
// recording (its own sample rate, before any rate change).
struct VoicePosition {
  std::int64_t frame = 0;   // 0 .. length - 1; a loop wraps back to 0
  std::int64_t length = 0;  // frames in the recording
  double rate = 1;          // the playback-rate factor the voice plays at now
};

// The app's view of the audio mixer. Sounds are addressed by their asset index
// only; the app never holds a handle to a playing voice.
class Mixer {
 public:
  virtual ~Mixer() = default;
  // Start a voice of `sound`. When every voice is busy, the lowest-priority
  // voice (the oldest among equals) is stolen if its priority is not higher.
  virtual void play(int sound, bool loop, int priority) = 0;
  virtual void stop_all() = 0;
  // Playback-rate factor of every voice of `sound`, now and for later voices.
  virtual void set_pitch(int sound, double factor) = 0;
  // Gain of every voice of `sound`, now and for later voices; `fade` in ms.
  virtual void set_gain(int sound, double gain, double fade_ms) = 0;
  // Where the voice of `sound` started last stands now in its recording: the
  // frame it will play next (a mixer that mixes in blocks: the first frame of
  // its next block), with the recording's length and the voice's rate.
  // Nothing when no voice of `sound` plays (never started, ended, or silenced
  // by stop_all). A query, not an operation: it changes nothing.
  virtual std::optional<VoicePosition> position(int sound) = 0;
};

}  // namespace rp
