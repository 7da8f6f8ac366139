#include "practice/practice_player.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace rp {

namespace {

bool same_tempo(double a, double b) { return std::abs(a - b) < 1e-9; }

// Renders kept for asking again (a pad pressed anew, the trainer's steps of
// the last run through them), up to two minutes of sound: 11.5 MB.
constexpr std::size_t kKeptFrames = std::size_t{48000} * 120;

std::size_t frames_of(const LoopRender& render) {
  const auto size = [](const MadeLoop& m) { return m.samples ? m.samples->size() : 0; };
  return (render.loop ? size(*render.loop) : 0) + size(render.intro);
}

}  // namespace

PracticePlayer::PracticePlayer(Mixer& inner, LoopSynth* synth, const SoundList& sounds,
                               const RhythmSheets* sheets)
    : inner_(inner), synth_(synth), sounds_(sounds), sheets_(sheets) {}

bool PracticePlayer::can_render(int sound) const {
  if (synth_ == nullptr) return false;
  const std::string& name = sounds_.name(sound);
  return !name.empty() && synth_->can_render(name);
}

const RhythmSheet* PracticePlayer::sheet_of(int sound) const {
  return sheets_ != nullptr ? sheets_->find(sound) : nullptr;
}

// The tempo a press starts at: the trainer's first, the chosen one, or the
// rhythm's own.
int PracticePlayer::start_bpm(int sound) const {
  if (settings_.trainer) return settings_.trainer->from;
  if (settings_.bpm) return *settings_.bpm;
  const RhythmSheet* sheet = sheet_of(sound);
  return sheet != nullptr ? static_cast<int>(std::lround(sheet->bpm)) : 0;
}

LoopRequest PracticePlayer::request_for(int sound, int bpm, int count_in) const {
  const bool own_tempo = !settings_.trainer && !settings_.bpm;
  return LoopRequest{.recording = sounds_.name(sound),
                     .bpm = own_tempo ? 0.0 : static_cast<double>(bpm),
                     .goblet = settings_.goblet,
                     .frame = settings_.frame,
                     .claps = settings_.claps,
                     .click = settings_.click,
                     .skeleton = settings_.skeleton,
                     .count_in_cycles = count_in};
}

// A render asked for again is taken from those kept, under an id of its own
// (negative, so that it never meets one of the synthesizer's).
int PracticePlayer::ask(const LoopRequest& request) {
  for (const auto& [kept_request, render] : kept_) {
    if (kept_request != request) continue;
    LoopRender again = render;
    again.id = --last_kept_id_;
    ready_.push_back(std::move(again));
    return ready_.back().id;
  }
  const int id = synth_->request(request);
  asked_.emplace_back(id, request);
  return id;
}

void PracticePlayer::keep(const LoopRender& render) {
  const auto asked = std::find_if(asked_.begin(), asked_.end(),
                                  [&](const auto& a) { return a.first == render.id; });
  if (asked == asked_.end()) return;
  if (render.loop) {
    kept_.emplace_front(asked->second, render);
    std::size_t frames = 0;
    for (const auto& kept : kept_) frames += frames_of(kept.second);
    while (frames > kKeptFrames && kept_.size() > 1) {
      frames -= frames_of(kept_.back().second);
      kept_.pop_back();
    }
  }
  asked_.erase(asked);
}

void PracticePlayer::play(int sound, bool loop, int priority) {
  voice_.reset();
  if (loop) last_sound_ = sound;
  if (!loop || !settings_.needs_render() || !can_render(sound)) {
    recording_plays_ = recording_plays_ || loop;
    // A render may take over from the recording at any of its cycle
    // boundaries, not only at its pass's end.
    const RhythmSheet* sheet = loop && can_render(sound) ? sheet_of(sound) : nullptr;
    if (sheet != nullptr) inner_.set_cycles(sound, sheet->cycles);
    inner_.play(sound, loop, priority);
    return;
  }
  recording_plays_ = false;
  Voice voice{.sound = sound, .priority = priority, .bpm = start_bpm(sound)};
  voice.start_id = ask(request_for(sound, voice.bpm, settings_.count_in));
  voice_ = voice;
  tick();  // a synth that waits for its renders has it now: it starts in this frame
}

void PracticePlayer::stop_all() {
  voice_.reset();
  recording_plays_ = false;
  inner_.stop_all();
}

void PracticePlayer::set_pitch(int sound, double factor) {
  rates_[sound] = factor;
  inner_.set_pitch(sound, factor);
}

void PracticePlayer::set_settings(const PracticeSettings& settings) {
  if (settings == settings_) return;
  const bool same_trainer = settings.trainer == settings_.trainer;
  settings_ = settings;
  if (!voice_) {
    leave_recording();
    return;
  }
  Voice& v = *voice_;
  if (v.recording && !v.swapped && !settings_.needs_render()) {
    voice_.reset();  // back to the defaults before the render went over
    return;
  }
  if (v.start_id != 0) {  // not sounding yet: ask again
    v.bpm = start_bpm(v.sound);
    v.start_id = ask(request_for(v.sound, v.bpm, settings_.count_in));
    return;
  }
  v.next.reset();
  v.next_bpm = settings_.trainer && same_trainer ? v.bpm : start_bpm(v.sound);
  v.next_at_once = true;
  v.next_id = ask(request_for(v.sound, v.next_bpm, 0));
}

// The render goes over at the recording's next cycle boundary, as a change
// does from one render to another; going back to the defaults later swaps in
// the render at the own tempo, which holds the recording's very samples.
void PracticePlayer::leave_recording() {
  if (!recording_plays_ || !settings_.needs_render() || !last_sound_ || !can_render(*last_sound_)) {
    return;
  }
  const int sound = *last_sound_;
  if (!inner_.position(sound)) return;  // it has ended (or never began)
  Voice v{.sound = sound, .recording = true};
  v.next_bpm = start_bpm(sound);
  v.next_at_once = true;
  v.next_id = ask(request_for(sound, v.next_bpm, 0));
  voice_ = v;
}

void PracticePlayer::finished(LoopRender& render) {
  if (!voice_) return;
  Voice& v = *voice_;
  if (render.id == v.start_id) {
    v.start_id = 0;
    if (!render.loop) {  // it could not be made: the recording as it is
      const Voice failed = v;
      voice_.reset();
      recording_plays_ = true;
      inner_.play(failed.sound, true, failed.priority);
      return;
    }
    v.loop = *render.loop;
    v.intro = render.intro;
    inner_.play_made(v.sound, v.loop, v.intro, v.priority);
  } else if (render.id == v.next_id) {
    v.next_id = 0;
    if (render.loop) v.next = *render.loop;
  }
}

// Counts the whole cycles that sound at the current tempo, and notices when
// a loop handed over for a swap has begun.
void PracticePlayer::follow_cycles() {
  Voice& v = *voice_;
  const std::optional<SlotPosition> position = inner_.position(v.sound);
  if (!position) {  // it ended underneath (a voice stolen)
    voice_.reset();
    return;
  }
  v.in_intro = position->intro;
  if (v.in_intro) return;
  if (v.swapped) {
    const bool sounding = v.recording ? position->made
                                      : same_tempo(position->tempo, v.swapped->tempo) ||
                                            same_tempo(v.loop.tempo, v.swapped->tempo);
    if (sounding) {
      if (v.recording) v.bpm = 0;
      v.recording = false;
      if (v.bpm != v.swapped_bpm) {
        v.cycles_at_bpm = 0;
        v.cycle = -1;
      }
      v.loop = *v.swapped;
      v.bpm = v.swapped_bpm;
      v.swapped.reset();
    }
  }
  if (v.loop.cycle_frames <= 0) return;  // still the recording
  const std::int64_t cycle = position->frame / v.loop.cycle_frames;
  if (v.cycle >= 0 && cycle != v.cycle) ++v.cycles_at_bpm;
  v.cycle = cycle;
}

// The trainer renders its next tempo while the current one plays, and hands
// it over during the last cycle at the current tempo, so that it begins on
// the boundary after EVERY cycles. The count-in is none of them: a swap asked
// during it would begin where the loop does.
void PracticePlayer::plan_trainer() {
  Voice& v = *voice_;
  const bool due = v.next_at_once || (settings_.trainer && !v.in_intro &&
                                      v.cycles_at_bpm >= settings_.trainer->every - 1);
  if (v.next && !v.swapped && due) {
    inner_.swap_at_cycle(v.sound, *v.next);
    v.swapped = v.next;
    v.swapped_bpm = v.next_bpm;
    v.next.reset();
    v.next_at_once = false;
  }
  if (!settings_.trainer || v.next_id != 0 || v.next || v.swapped) return;
  const TrainerSettings& t = *settings_.trainer;
  if (v.bpm >= t.to) return;  // it holds
  v.next_bpm = std::min(t.to, v.bpm + t.step);
  v.next_at_once = false;
  v.next_id = ask(request_for(v.sound, v.next_bpm, 0));
}

void PracticePlayer::tick() {
  if (synth_ == nullptr) return;
  std::vector<LoopRender> renders = synth_->take_finished();
  for (const LoopRender& render : renders) keep(render);
  std::move(ready_.begin(), ready_.end(), std::back_inserter(renders));
  ready_.clear();
  for (LoopRender& render : renders) finished(render);
  if (!voice_ || voice_->start_id != 0) return;
  follow_cycles();
  if (voice_) plan_trainer();
}

PracticeSound PracticePlayer::sound() const {
  PracticeSound out;
  if (!voice_) return out;
  if (!voice_->recording) out.bpm = voice_->bpm;
  out.rendering = voice_->start_id != 0 || voice_->next_id != 0;
  return out;
}

bool PracticePlayer::changes_ahead() const {
  if (!voice_) return false;
  const Voice& v = *voice_;
  if (v.start_id != 0 || v.next_id != 0 || v.next || v.swapped) return true;
  return settings_.trainer && !v.recording && v.bpm < settings_.trainer->to;
}

std::optional<SlotPosition> PracticePlayer::position(int sound) {
  if (!voice_ || voice_->sound != sound) return inner_.position(sound);
  const Voice& v = *voice_;
  const RhythmSheet* sheet = sheet_of(sound);
  if (v.start_id != 0) {
    const auto rate = rates_.find(sound);
    return SlotPosition{.rate = rate != rates_.end() ? rate->second : 1.0,
                        .tempo = sheet != nullptr && sheet->bpm > 0 ? v.bpm / sheet->bpm : 1.0,
                        .intro = settings_.count_in > 0};
  }
  std::optional<SlotPosition> position = inner_.position(sound);
  if (!position || (v.recording && !position->made)) return position;
  const MadeLoop& made = position->intro                                              ? v.intro
                         : v.swapped && same_tempo(position->tempo, v.swapped->tempo) ? *v.swapped
                                                                                      : v.loop;
  if (made.cycle_frames > 0) {
    const std::int64_t cycles = sheet != nullptr ? std::max(1, sheet->cycles) : 1;
    position->frame %= made.cycle_frames;
    position->length = made.cycle_frames * cycles;
  }
  return position;
}

}  // namespace rp
