#pragma once

#include <vector>

#include "synth/loop_renderer.h"
#include "synth/rhythm_types.h"

namespace rp::synth {

// How a musician practises with a recording: the same strokes at another
// tempo, with parts left out, a click on the beats, a count-in before it, or
// only the rhythm's bare doums and teks. The defaults render the recording
// as it ships.
struct PracticeSettings {
  double bpm = 0;  // quarter notes per minute; 0: the recording's own
  bool goblet = true;
  bool frame = true;
  bool claps = true;
  bool click = false;
  bool skeleton = false;
  int count_in_cycles = 0;
};

struct PracticeLoop {
  Loop loop;
  std::vector<float> intro;  // the count-in, dithered for 16 bits; empty without one
  double tempo = 1;          // over the recording's own
};

// `click` is the interface click the beats are made of, at its level.
PracticeLoop render_practice(const Recording& recording, const PracticeSettings& settings,
                             const Click& click);

}  // namespace rp::synth
