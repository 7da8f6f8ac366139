#pragma once

#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "data/rhythm_sheets.h"
#include "data/sound_list.h"
#include "ports/loop_synth.h"
#include "ports/mixer.h"
#include "practice/practice_settings.h"

namespace rp {

// What the practice player is doing, for the sheet and the trace.
struct PracticeSound {
  std::optional<int> bpm;  // the practice tempo of the loop that sounds (rate 1)
  bool rendering = false;  // a render is on its way
};

// The mixer as the handlers see it, between them and the platform's: with
// the default settings every call goes through unchanged, so the pads play
// their recordings as they always have. With other settings a looped play()
// asks the synthesizer for a render and plays that instead (its count-in
// first); a change of settings, or the speed trainer's next tempo, is
// rendered while the loop plays on and swapped in at a cycle boundary. A
// recording that plays as it is goes over to a render in the same way.
class PracticePlayer : public Mixer {
 public:
  PracticePlayer(Mixer& inner, LoopSynth* synth, const SoundList& sounds,
                 const RhythmSheets* sheets);

  // The settings from now on; a loop that plays is rendered anew and swapped.
  void set_settings(const PracticeSettings& settings);
  // Once a frame before the handlers: renders that finished, the cycles of
  // the loop that sounds, the speed trainer's next step.
  void tick();

  // A user's own recording, or a platform without a synthesizer: nothing to
  // render, the recording plays as it is.
  [[nodiscard]] bool can_render(int sound) const;
  [[nodiscard]] bool has_synth() const { return synth_ != nullptr; }
  [[nodiscard]] PracticeSound sound() const;
  // Whether the loop that sounds is still to change by itself: the speed
  // trainer has steps to climb, or a render is on its way or handed over and
  // not sounding yet. Only the player's ticks bring such a change about, so
  // a host that pauses its frames (a hidden page) keeps them going for it.
  [[nodiscard]] bool changes_ahead() const;
  // The sound a pad started last (nothing before the first).
  [[nodiscard]] std::optional<int> last_sound() const { return last_sound_; }
  void play(int sound, bool loop, int priority) override;
  void stop_all() override;
  void set_pitch(int sound, double factor) override;
  void set_gain(int sound, double gain, double fade_ms) override {
    inner_.set_gain(sound, gain, fade_ms);
  }
  // A render's position is given as if it were the recording: one cycle of
  // the rhythm sheet spans length / cycles, so that the readout's playhead
  // follows it. A loop waiting for its first render stands at its start.
  std::optional<SlotPosition> position(int sound) override;
  // A recording that plays as it is, still on its way.
  bool waiting(int sound) override { return inner_.waiting(sound); }
  void set_cycles(int sound, int cycles) override { inner_.set_cycles(sound, cycles); }
  void play_made(int sound, MadeLoop loop, MadeLoop intro, int priority) override {
    inner_.play_made(sound, std::move(loop), std::move(intro), priority);
  }
  void swap_at_cycle(int sound, MadeLoop loop) override {
    inner_.swap_at_cycle(sound, std::move(loop));
  }

 private:
  // The loop a pad started with practice settings.
  struct Voice {
    int sound = 0;
    int priority = 1;
    int start_id = 0;                 // the render it waits for before it sounds; 0: it sounds
    MadeLoop loop;                    // the loop that sounds
    MadeLoop intro;                   // its count-in
    bool recording = false;           // the recording sounds as it is, not `loop`
    int bpm = 0;                      // the practice tempo of `loop`
    long cycles_at_bpm = 0;           // whole cycles sounded at `bpm`
    bool in_intro = false;            // the count-in still sounds
    std::int64_t cycle = -1;          // the cycle of the loop that sounds now
    int next_id = 0;                  // a render to swap in
    int next_bpm = 0;                 // its tempo
    bool next_at_once = false;        // a change of settings: swap at the next boundary
    std::optional<MadeLoop> next;     // that render, once it is finished
    std::optional<MadeLoop> swapped;  // handed to the mixer, not sounding yet
    int swapped_bpm = 0;
  };

  [[nodiscard]] const RhythmSheet* sheet_of(int sound) const;
  [[nodiscard]] LoopRequest request_for(int sound, int bpm, int count_in) const;
  int ask(const LoopRequest& request);
  void keep(const LoopRender& render);
  [[nodiscard]] int start_bpm(int sound) const;
  void finished(LoopRender& render);
  void follow_cycles();
  // Settings that need a render while a pad's recording plays as it is.
  void leave_recording();
  void plan_trainer();

  Mixer& inner_;
  LoopSynth* synth_;
  const SoundList& sounds_;
  const RhythmSheets* sheets_;
  PracticeSettings settings_;
  std::optional<Voice> voice_;
  std::optional<int> last_sound_;
  bool recording_plays_ = false;  // a looped recording started since the last stop
  std::map<int, double> rates_;   // the last playback-rate factor of each sound
  std::vector<std::pair<int, LoopRequest>> asked_;       // renders on their way
  std::deque<std::pair<LoopRequest, LoopRender>> kept_;  // newest first
  std::vector<LoopRender> ready_;  // kept renders asked for again, for the next tick
  int last_kept_id_ = 0;
};

}  // namespace rp
