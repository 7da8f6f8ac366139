#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "ports/practice_store.h"
#include "practice/practice_player.h"
#include "practice/practice_settings.h"
#include "practice/tap_tempo.h"

namespace rp {

// The practice settings of the run, where they are kept, the player that
// plays by them and whether the practice sheet is open.
class Practice {
 public:
  // The settings to begin with: those from outside (`--practice`, the
  // page's `practice=`) win over the stored ones; a stored text that is no
  // settings text counts as none.
  void begin(PracticeStore* store, const std::optional<PracticeSettings>& outside);
  // The handlers' mixer: `inner` with the practice player in front of it.
  Mixer& wrap(Mixer& inner, LoopSynth* synth, const SoundList& sounds, const RhythmSheets* sheets);

  [[nodiscard]] const PracticeSettings& settings() const { return settings_; }
  void change(const PracticeSettings& settings);
  // Keeps the settings for the next run (when the sheet closes).
  void save();
  // Once a frame, before the handlers.
  void tick();

  [[nodiscard]] PracticePlayer* player() { return player_.get(); }
  [[nodiscard]] const PracticePlayer* player() const { return player_.get(); }
  [[nodiscard]] TapTempo& taps() { return taps_; }
  // The trainer's values while it is off, so that turning it on again brings
  // them back.
  [[nodiscard]] TrainerSettings& trainer_draft() { return trainer_draft_; }
  [[nodiscard]] const TrainerSettings& trainer_draft() const { return trainer_draft_; }
  [[nodiscard]] bool sheet_open() const { return sheet_open_; }
  void set_sheet_open(bool open) { sheet_open_ = open; }

  // {"spec", "bpm", "count_in", "click", "mute", "skeleton", "trainer",
  // "sounding_bpm", "rendering", "sheet_open"} as the trace writes it.
  [[nodiscard]] nlohmann::ordered_json to_json() const;

 private:
  PracticeStore* store_ = nullptr;
  PracticeSettings settings_;
  std::unique_ptr<PracticePlayer> player_;
  TapTempo taps_;
  TrainerSettings trainer_draft_;
  bool sheet_open_ = false;
};

}  // namespace rp
