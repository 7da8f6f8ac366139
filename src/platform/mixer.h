#pragma once

namespace rp {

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
};

}  // namespace rp
