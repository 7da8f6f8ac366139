#include "playback/readout.h"

#include <algorithm>
#include <cmath>

namespace rp {

int cycle_step(const SlotPosition& position, int cycles, int steps) {
  if (position.length <= 0 || cycles <= 0 || steps <= 0) return 0;
  // frame / length of the loop, times the cycles: its fraction is the place
  // within one cycle.
  const std::int64_t frame = std::clamp<std::int64_t>(position.frame, 0, position.length - 1);
  const std::int64_t in_cycle = (frame * cycles) % position.length;
  return static_cast<int>(in_cycle * steps / position.length);
}

long heard_bpm(double recording_bpm, double rate) { return std::lround(recording_bpm * rate); }

void Readout::loop_started(int sound, const std::string& pad) {
  sound_ = sound;
  pad_ = pad;
  view_.reset();
  ++loops_;
}

void Readout::update(const ReadoutSources& sources) {
  if (!sound_) return;
  const std::optional<SlotPosition> position = sources.mixer.position(*sound_);
  if (!position) {
    // A loop whose recording is still on its way shows once it sounds,
    // however late that is.
    if (sources.mixer.waiting(*sound_)) {
      view_.reset();
      return;
    }
    sound_.reset();  // stopped, or it never started
    view_.reset();
    return;
  }
  if (!view_) {
    view_.emplace();
    const std::optional<RecordingNotes> notes =
        sources.user != nullptr ? sources.user->playing(*sound_) : std::nullopt;
    if (notes) {
      view_->sheet = user_sheets_.find(*sound_, *notes, sources.sheets, sources.log);
    } else {
      view_->sheet = sources.sheets != nullptr ? sources.sheets->find(*sound_) : nullptr;
    }
    view_->name = view_->sheet != nullptr ? view_->sheet->name : pad_;
  }
  const RhythmSheet* sheet = view_->sheet;
  if (sheet == nullptr) return;
  // A practice render plays at its own tempo over the recording's.
  const long bpm = heard_bpm(sheet->bpm * position->tempo, position->rate);
  if (view_->bpm != bpm) {
    view_->bpm = bpm;
    view_->tempo_text = sheet->meter + "   " + std::to_string(bpm) + " BPM";
  }
  view_->step = cycle_step(*position, sheet->cycles, static_cast<int>(sheet->strokes.size()));
}

nlohmann::ordered_json Readout::to_json() const {
  using Json = nlohmann::ordered_json;
  if (!view_) return nullptr;
  const RhythmSheet* sheet = view_->sheet;
  Json out;
  out["name"] = view_->name;
  out["meter"] = sheet != nullptr ? Json(sheet->meter) : Json(nullptr);
  out["bpm"] = view_->bpm ? Json(*view_->bpm) : Json(nullptr);
  out["step"] = view_->step;
  out["steps"] = sheet != nullptr ? static_cast<int>(sheet->strokes.size()) : 0;
  return out;
}

}  // namespace rp
