#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace rp {

// Where a mixer slot that plays a sound stands in its recording, in sample
// frames of the recording (its own sample rate, before any rate change).
struct SlotPosition {
  std::int64_t frame = 0;   // 0 .. length - 1; a loop wraps back to 0
  std::int64_t length = 0;  // frames in the recording
  double rate = 1;          // the playback-rate factor the slot plays at now
  // A made loop (below): its tempo over the recording's own, and whether the
  // slot is still in its intro (the count-in), where `frame` and `length`
  // are the intro's. A recording plays at tempo 1 with no intro.
  double tempo = 1;
  bool intro = false;
  bool made = false;  // a made loop sounds, not the recording
};

// A loop the app made itself (a practice render): mono 16-bit samples at
// 48 000 Hz holding a whole number of cycles of `cycle_frames` each.
struct MadeLoop {
  std::shared_ptr<const std::vector<std::int16_t>> samples;
  std::int64_t cycle_frames = 0;
  double tempo = 1;  // its tempo over the recording's own
  // The sound's own recording, played cycle by cycle so that a made loop can
  // take over at any cycle boundary: positions report it as the recording.
  bool recording = false;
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
  virtual std::optional<SlotPosition> position(int sound) = 0;
  // Whether a voice of `sound` was asked for and waits for its recording to
  // arrive or decode: it has no position yet, but it will sound. A mixer that
  // has every recording at hand never waits. A query, as position() is.
  virtual bool waiting(int /*sound*/) { return false; }
  // A looping recording of `sound` holds `cycles` equal cycles (its rhythm
  // says so), so that a made loop swapped in can take over at the next of
  // their boundaries. It says how the recording is laid out and plays
  // nothing; a mixer that plays recordings whole may ignore it.
  virtual void set_cycles(int /*sound*/, int /*cycles*/) {}

  // Made loops.
  // Starts a voice of `sound` that plays `intro` once, when it has samples
  // (the count-in), and then `loop` looped, gaplessly, under the sound's rate
  // and gain as play() does, taking a slot as play() does. A loop without a
  // whole cycle is ignored.
  virtual void play_made(int sound, MadeLoop loop, MadeLoop intro, int priority) = 0;
  // The newest voice of `sound` goes over to `loop` at its next cycle
  // boundary (after its intro, if it is still in one): sample-exact, with no
  // gap and no overlap. The cycles count on: after cycle k of the old loop
  // comes cycle k + 1 (modulo its cycles) of the new one. A looping
  // recording's voice counts the cycles set_cycles() gave it (else its whole
  // pass is one) and goes over in the same way; a mixer that cannot end a
  // recording inside its pass goes over at the pass's end, and one at another
  // rate than 48 000 Hz plays on. Nothing when no looping voice of `sound`
  // plays.
  virtual void swap_at_cycle(int sound, MadeLoop loop) = 0;
};

}  // namespace rp
