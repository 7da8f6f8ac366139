#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "data/rhythm_sheets.h"
#include "playback/user_sheets.h"
#include "ports/device.h"
#include "ports/mixer.h"
#include "ports/user_recordings.h"

namespace rp {

// What the readout strip shows of the loop that plays.
struct ReadoutView {
  std::string name;                    // the rhythm's name, or the pad's for a bare recording
  const RhythmSheet* sheet = nullptr;  // null: nothing known of its rhythm
  std::optional<long> bpm;             // at the rate the loop plays at now
  int step = 0;                        // the step of the cycle that sounds now
  std::string tempo_text;              // "4/4   111 BPM", rebuilt when the BPM changes
};

// The step of one cycle that `position` falls in, for a loop that holds
// `cycles` cycles of `steps` steps each. Exact integer arithmetic, so that a
// position on a step's first frame is that step.
int cycle_step(const SlotPosition& position, int cycles, int steps);

// The beats per minute heard: the recording's, times the rate, rounded.
long heard_bpm(double recording_bpm, double rate);

// Where the readout learns what plays.
struct ReadoutSources {
  Mixer& mixer;
  const RhythmSheets* sheets = nullptr;  // the app's own recordings
  UserRecordings* user = nullptr;        // null: only the app's own recordings play
  DebugLog* log = nullptr;               // told what is wrong with a user's notes
};

// Follows the loop that a pad started, through the mixer's report of the
// slot that plays it: which rhythm, how fast and where in the cycle it is. It
// keeps no clock of its own; when no slot plays the loop the readout is clear,
// and stays so unless the loop is still waiting for its recording.
class Readout {
 public:
  // A pad started the loop of `sound`.
  void loop_started(int sound, const std::string& pad);
  // After the frame's handlers, so that it sees the rate they left. The
  // rhythm is looked up once the loop sounds: then the recording it plays is
  // known.
  void update(const ReadoutSources& sources);
  void update(Mixer& mixer, const RhythmSheets* sheets) {
    update({.mixer = mixer, .sheets = sheets});
  }

  [[nodiscard]] const std::optional<ReadoutView>& view() const { return view_; }
  // A pad started a loop that does not sound yet: its recording is on its way.
  [[nodiscard]] bool waiting() const { return sound_.has_value() && !view_; }
  // Counts the loops pads started; 0 while the readout shows none.
  [[nodiscard]] long shown_loop() const { return view_ ? loops_ : 0; }
  // The pad that started a loop last, playing or not; empty before any did.
  [[nodiscard]] const std::string& last_pad() const { return pad_; }
  // null, or {name, meter, bpm, step, steps} as the trace writes it.
  [[nodiscard]] nlohmann::ordered_json to_json() const;

 private:
  std::optional<int> sound_;
  std::string pad_;
  std::optional<ReadoutView> view_;
  long loops_ = 0;
  UserSheets user_sheets_;
};

}  // namespace rp
