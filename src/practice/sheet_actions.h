#pragma once

#include <string>

#include "practice/practice.h"
#include "practice/sheet_layout.h"

namespace rp {

// What the sheet's controls and texts need of the moment: the rhythm that
// the settings apply to (the pad pressed last) and the frame.
struct SheetMoment {
  double own_bpm = 0;     // that rhythm's own tempo; 0: not known
  bool renders = true;    // it can be rendered anew
  bool has_synth = true;  // the platform renders at all
  long frame = 0;
};

// Whether `action` is one the sheet knows; whether it only matters where a
// render can be made, lights when on, repeats while held.
bool known_action(const std::string& action);
bool action_needs_render(const std::string& action);
bool action_repeats(const std::string& action);
bool control_lit(const SheetControl& control, const Practice& practice);
// Acts on a press (or a repeat); the close action is the sheet's own.
void apply_control(const SheetControl& control, Practice& practice, const SheetMoment& moment);

bool known_value(const std::string& value);
// The text of a value ("111 BPM", "now 84 BPM").
std::string value_text(const std::string& value, const Practice& practice,
                       const SheetMoment& moment);

}  // namespace rp
