/*
 * Holds the practice settings of a run and hands them to the player whenever they change. begin()
 * and wrap() may come in either order, since each passes the settings on once a player exists. The
 * store is read in begin() and written only by save(), so change() alone does not outlast the run.
 */
#include "practice/practice.h"

namespace rp {

void Practice::begin(PracticeStore* store, const std::optional<PracticeSettings>& outside) {
  store_ = store;
  if (outside) {
    settings_ = *outside;
  } else if (store_ != nullptr) {
    if (const std::optional<std::string> spec = store_->load()) {
      settings_ = parse_practice(*spec).settings.value_or(PracticeSettings{});
    }
  }
  // With the trainer off the draft keeps the values it has.
  if (settings_.trainer) trainer_draft_ = *settings_.trainer;
  if (player_) player_->set_settings(settings_);
}

Mixer& Practice::wrap(Mixer& inner, LoopSynth* synth, const SoundList& sounds,
                      const RhythmSheets* sheets) {
  // The mixer returned below belongs to player_, so the reference is valid only until the next
  // wrap() or the end of this object.
  player_ = std::make_unique<PracticePlayer>(inner, synth, sounds, sheets);
  player_->set_settings(settings_);
  return *player_;
}

void Practice::change(const PracticeSettings& settings) {
  settings_ = settings;
  if (player_) player_->set_settings(settings_);
}

void Practice::save() {
  if (store_ != nullptr) store_->save(print_practice(settings_));
}

void Practice::tick() {
  if (player_) player_->tick();
}

nlohmann::ordered_json Practice::to_json() const {
  using Json = nlohmann::ordered_json;
  const PracticeSettings& s = settings_;
  Json out;
  out["spec"] = print_practice(s);
  out["bpm"] = s.bpm ? Json(*s.bpm) : Json(nullptr);
  out["count_in"] = s.count_in;
  out["click"] = s.click;
  Json mute = Json::array();
  // Lists the parts that are off, so all three on gives an empty array.
  if (!s.goblet) mute.push_back("goblet");
  if (!s.frame) mute.push_back("frame");
  if (!s.claps) mute.push_back("claps");
  out["mute"] = std::move(mute);
  out["skeleton"] = s.skeleton;
  if (s.trainer) {
    out["trainer"] = {{"from", s.trainer->from},
                      {"to", s.trainer->to},
                      {"step", s.trainer->step},
                      {"every", s.trainer->every}};
  } else {
    out["trainer"] = nullptr;
  }
  const PracticeSound sound = player_ ? player_->sound() : PracticeSound{};
  // Null without a practice voice, and also while the plain recording still sounds.
  out["sounding_bpm"] = sound.bpm ? Json(*sound.bpm) : Json(nullptr);
  out["rendering"] = sound.rendering;
  out["sheet_open"] = sheet_open_;
  return out;
}

}  // namespace rp
