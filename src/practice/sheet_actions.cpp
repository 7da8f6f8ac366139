/*
 * Holds the behaviour behind the sheet's controls and value texts in two tables looked up by name.
 * A press finds its row in actions(), edits a copy of the settings and reaches Practice as a
 * change if the copy differs; drawing uses the same table for the lit state and values() for the
 * texts. The trainer's numbers exist twice: the draft in Practice, which the trainer buttons edit
 * and most trainer texts show, and the copy in the settings, present while the trainer is on.
 * Layout loading checks its action and value names against these tables.
 */
#include "practice/sheet_actions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace rp {

namespace {

using Act =
    std::function<void(const SheetControl&, PracticeSettings&, Practice&, const SheetMoment&)>;
using Lit = std::function<bool(const SheetControl&, const PracticeSettings&)>;

// An empty `act` does nothing and an empty `lit` leaves the control unlit. Callers test both
// first, because calling an empty std::function throws.
struct Action {
  const char* name;
  bool needs_render;
  bool repeats;
  Act act;
  Lit lit;
};

// Any name other than goblet or frame selects claps, so the pointer is valid for all input.
bool PracticeSettings::*part_flag(const std::string& part) {
  if (part == "goblet") return &PracticeSettings::goblet;
  if (part == "frame") return &PracticeSettings::frame;
  return &PracticeSettings::claps;
}

// As in part_flag, the last member takes any other name.
int TrainerSettings::*trainer_field(const std::string& field) {
  if (field == "from") return &TrainerSettings::from;
  if (field == "to") return &TrainerSettings::to;
  if (field == "step") return &TrainerSettings::step;
  return &TrainerSettings::every;
}

// This is both the tempo on display and the base for tempo steps: an own tempo of 92.4 shows as
// 92, and a step of +1 from there sets 93. When neither tempo is known it falls back to 100.
int shown_bpm(const PracticeSettings& s, const SheetMoment& m) {
  if (s.bpm) return *s.bpm;
  return m.own_bpm > 0 ? static_cast<int>(std::lround(m.own_bpm)) : 100;
}

// A trainer value moved by `step`, kept within the grammar's bounds and
// with FROM never above TO.
void move_trainer(TrainerSettings& t, const std::string& field, int step) {
  // A reference, so after the clamps below it reads the clamped number.
  int& value = t.*trainer_field(field);
  value += step;
  t.from = std::clamp(t.from, kMinBpm, kMaxBpm);
  t.to = std::clamp(t.to, kMinBpm, kMaxBpm);
  t.step = std::clamp(t.step, 1, kMaxBpm - kMinBpm);
  t.every = std::clamp(t.every, 1, kMaxTrainerEvery);
  // The end just moved wins and takes the other along: from 100 to 100, moving FROM by +1 gives
  // 101 to 101, and moving TO by -1 gives 99 to 99.
  if (t.from > t.to) (field == "to" ? t.from : t.to) = value;
}

// Built on first use and shared from then on. Names must be unique, since find_action returns the
// first match.
const std::array<Action, 10>& actions() {
  static const std::array<Action, 10> kActions{{
      {"close", false, false, nullptr, nullptr},
      {"tempo", true, true,
       [](const SheetControl& c, PracticeSettings& s, Practice&, const SheetMoment& m) {
         // The first step also replaces the rhythm's own tempo with a set one. At 300 a step of +1
         // stays at 300.
         s.bpm = std::clamp(shown_bpm(s, m) + c.arg, kMinBpm, kMaxBpm);
       },
       nullptr},
      {"tap", true, false,
       [](const SheetControl&, PracticeSettings& s, Practice& p, const SheetMoment& m) {
         // When the tap yields no tempo, the settings stay as they were.
         if (const auto bpm = p.taps().tap(m.frame)) s.bpm = *bpm;
       },
       nullptr},
      {"own_tempo", true, false,
       [](const SheetControl&, PracticeSettings& s, Practice&, const SheetMoment&) {
         // Clears the value instead of writing the own tempo into it, so that shown_bpm goes on
         // following the rhythm of the moment.
         s.bpm.reset();
       },
       [](const SheetControl&, const PracticeSettings& s) { return !s.bpm; }},
      {"count_in", true, false,
       [](const SheetControl& c, PracticeSettings& s, Practice&, const SheetMoment&) {
         // Sets the count rather than stepping it: `arg` is the number of cycles, which is why the
         // control is lit when the count equals its `arg`.
         s.count_in = std::clamp(c.arg, 0, kMaxCountIn);
       },
       [](const SheetControl& c, const PracticeSettings& s) { return s.count_in == c.arg; }},
      {"click", true, false,
       [](const SheetControl&, PracticeSettings& s, Practice&, const SheetMoment&) {
         s.click = !s.click;
       },
       [](const SheetControl&, const PracticeSettings& s) { return s.click; }},
      {"skeleton", true, false,
       [](const SheetControl&, PracticeSettings& s, Practice&, const SheetMoment&) {
         s.skeleton = !s.skeleton;
       },
       [](const SheetControl&, const PracticeSettings& s) { return s.skeleton; }},
      {"part", true, false,
       [](const SheetControl& c, PracticeSettings& s, Practice&, const SheetMoment&) {
         // Lit means that the part plays, so pressing a lit part mutes it.
         bool& plays = s.*part_flag(c.part);
         plays = !plays;
       },
       [](const SheetControl& c, const PracticeSettings& s) { return s.*part_flag(c.part); }},
      {"trainer", true, false,
       [](const SheetControl&, PracticeSettings& s, Practice& p, const SheetMoment&) {
         if (s.trainer) {
           s.trainer.reset();
         } else {
           // Switching off leaves the draft alone, so switching on again starts from the numbers
           // last edited.
           s.trainer = p.trainer_draft();
         }
       },
       [](const SheetControl&, const PracticeSettings& s) { return s.trainer.has_value(); }},
      {"trainer_field", true, true,
       [](const SheetControl& c, PracticeSettings& s, Practice& p, const SheetMoment&) {
         // The draft moves even while the trainer is off. The settings are then unchanged and
         // apply_control reports nothing to Practice.
         move_trainer(p.trainer_draft(), c.field, c.arg);
         if (s.trainer) s.trainer = p.trainer_draft();
       },
       nullptr},
  }};
  return kActions;
}

const Action* find_action(const std::string& name) {
  for (const Action& action : actions()) {
    if (name == action.name) return &action;
  }
  return nullptr;
}

std::string bpm_text(int bpm) { return std::to_string(bpm) + " BPM"; }

}  // namespace

bool known_action(const std::string& action) { return find_action(action) != nullptr; }

bool action_needs_render(const std::string& action) {
  const Action* a = find_action(action);
  return a != nullptr && a->needs_render;
}

bool action_repeats(const std::string& action) {
  const Action* a = find_action(action);
  return a != nullptr && a->repeats;
}

bool control_lit(const SheetControl& control, const Practice& practice) {
  const Action* a = find_action(control.action);
  return a != nullptr && a->lit && a->lit(control, practice.settings());
}

void apply_control(const SheetControl& control, Practice& practice, const SheetMoment& moment) {
  const Action* a = find_action(control.action);
  if (a == nullptr || !a->act) return;
  PracticeSettings settings = practice.settings();
  a->act(control, settings, practice, moment);
  // Comparing first keeps a press without effect, such as a tempo step at the limit or the same
  // count-in again, from counting as a change.
  if (settings != practice.settings()) practice.change(settings);
}

namespace {

using ValueText = std::function<std::string(const Practice&, const SheetMoment&)>;

std::string trainer_now(const Practice& p, const SheetMoment&) {
  const auto& trainer = p.settings().trainer;
  if (!trainer) return "off";
  const PracticeSound sound = p.player() != nullptr ? p.player()->sound() : PracticeSound{};
  // With a trainer from 80 to 120, no current tempo reads "starts at 80 BPM", 84 reads "now 84
  // BPM" and 120 reads "holds at 120 BPM".
  if (!sound.bpm) return "starts at " + bpm_text(trainer->from);
  if (*sound.bpm >= trainer->to) return "holds at " + bpm_text(*sound.bpm);
  return "now " + bpm_text(*sound.bpm);
}

std::string note(const Practice& p, const SheetMoment& m) {
  // Must come before the next test: without a synth moment_of makes `renders` false as well, and
  // the text would blame the recording.
  if (!m.has_synth) return "This device cannot render practice loops.";
  if (!m.renders) return "Your own recording: it cannot be re-rendered.";
  const PracticeSound sound = p.player() != nullptr ? p.player()->sound() : PracticeSound{};
  return sound.rendering ? "Rendering..." : "";
}

// "note" is also singled out by name in the sheet's draw handler, so renaming it here means
// changing it there.
const std::array<std::pair<const char*, ValueText>, 7>& values() {
  static const std::array<std::pair<const char*, ValueText>, 7> kValues{{
      {"note", note},
      {"tempo", [](const Practice& p,
                   const SheetMoment& m) { return bpm_text(shown_bpm(p.settings(), m)); }},
      {"trainer_now", trainer_now},
      {"trainer_from",
       [](const Practice& p, const SheetMoment&) { return bpm_text(p.trainer_draft().from); }},
      {"trainer_to",
       [](const Practice& p, const SheetMoment&) { return bpm_text(p.trainer_draft().to); }},
      {"trainer_step",
       [](const Practice& p, const SheetMoment&) {
         // The sign is part of the text: a step of 4 reads "+4 BPM".
         std::string text(1, '+');
         text += std::to_string(p.trainer_draft().step);
         return text + " BPM";
       }},
      {"trainer_every",
       [](const Practice& p, const SheetMoment&) {
         const int every = p.trainer_draft().every;
         return std::to_string(every) + (every == 1 ? " cycle" : " cycles");
       }},
  }};
  return kValues;
}

}  // namespace

bool known_value(const std::string& value) {
  return std::any_of(values().begin(), values().end(),
                     [&](const auto& v) { return value == v.first; });
}

std::string value_text(const std::string& value, const Practice& practice,
                       const SheetMoment& moment) {
  for (const auto& [name, text] : values()) {
    if (value == name) return text(practice, moment);
  }
  // The sheet's draw handler skips an empty text, so an unknown name draws nothing.
  return {};
}

}  // namespace rp
