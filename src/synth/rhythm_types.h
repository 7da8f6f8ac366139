#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/rhythm_file.h"

namespace rp::synth {

inline constexpr int kSampleRate = 48000;

// Every sound the synthesizer can strike.
enum class Voice {
  kDoum,       // goblet drum, centre of the head
  kTek,        // goblet drum, bright rim, strong hand
  kKa,         // goblet drum, softer rim, weak hand
  kFrameBass,  // frame drum or riq, centre
  kFrameSlap,  // frame drum or riq, rim with jingles
  kJingle,     // riq / daf jingles alone
  kClap,       // hand clap
};

// One stroke inside a grid step; `offset` is a fraction of the step.
struct SubHit {
  Voice voice;
  double offset;
  double velocity;
};
using Step = std::vector<SubHit>;
using Pattern = std::vector<Step>;

struct Meter {
  int beats = 4;
  int unit = 4;
  double quarters() const { return beats * 4.0 / unit; }
};

struct BaseRhythm {
  std::string name;
  Meter meter;
  int bars = 1;
  std::vector<int> grouping;  // of a bar, in units of the meter; empty: none given
  StrokeLine notation;        // the goblet drum's line as written
  Pattern drum;
  Pattern frame;  // empty: derived from the drum pattern
  Pattern claps;  // empty: derived from the drum pattern's teks
};

// The rhythm file's own choices, as its reader names them.
using Fill = LoopFill;
using FrameKind = FrameDrum;

struct Variation {
  double ka = 0.0;           // chance that an empty step gets a ghost ka
  double accent = 0.5;       // contrast between downbeats, doums and ghosts
  double swing = 0.0;        // delay of every second step, fraction of a step
  double tune = 1.0;         // pitch of the goblet drum
  double humanise_ms = 3.0;  // timing spread
  // The timing spread over humanise_ms's (a practice tempo scales it).
  double timing_scale = 1.0;
  double flam = 0.0;         // chance of a grace ka before a tek
  double frame_level = 0.7;  // level of the frame layer against the drum
  Fill fill = Fill::kNone;   // fill at the end of the last cycle
  FrameKind frame = FrameKind::kNone;
  bool claps = false;
  std::uint64_t seed = 0;  // mixed with the recording name
};

struct Recording {
  std::string name;
  BaseRhythm base;
  double bpm = 100.0;  // quarter notes per minute
  int cycles = 2;
  Variation variation;

  // Rounded to whole samples; strokes are placed on the rounded cycle, so the
  // loop holds exactly `cycles` cycles.
  std::int64_t cycle_samples() const {
    return std::llround(kSampleRate * 60.0 / bpm * base.meter.quarters() * base.bars);
  }
};

struct Click {
  std::string name;
  double ms = 60.0;
  double freq = 2500.0;
};

struct RhythmBook {
  std::map<std::string, BaseRhythm> bases;
  std::map<std::string, Recording> recordings;
  std::map<std::string, Click> clicks;
};

}  // namespace rp::synth
