#pragma once

#include <string>
#include <vector>

namespace rp {

// The strokes the rhythm notation names. A lower-case stroke is the soft
// (ghost) stroke of the same hand; any stroke may carry an accent ("T!").
enum class Stroke {
  kRest,        // "-" or "."
  kDoum,        // "D": goblet drum, centre of the head
  kSoftDoum,    // "d"
  kTek,         // "T": goblet drum, rim, strong hand
  kSoftTek,     // "t"
  kKa,          // "K": goblet drum, rim, weak hand
  kSoftKa,      // "k"
  kTekKa,       // "tk": a tek and a ka within the step
  kRoll,        // "tr": tek ka tek ka within the step
  kBass,        // "B": frame drum, centre
  kSoftBass,    // "b"
  kSlap,        // "S": frame drum, rim with its jingles
  kSoftSlap,    // "s"
  kJingle,      // "J": the jingles alone
  kSoftJingle,  // "j"
  kClap,        // "C": hand clap
  kSoftClap,    // "c"
};

// The layers of a base rhythm, each written with its own strokes.
enum class StrokeLayer { kDrum, kFrame, kClap };

struct StrokeStep {
  std::string token;  // as written, "T!"
  Stroke stroke = Stroke::kRest;
  bool accent = false;
};

// One cycle of a layer, one step a token; "|" marks a bar and is no step.
struct StrokeLine {
  std::vector<StrokeStep> steps;
  std::vector<int> bar_starts;  // steps that begin a bar after the first
};

// The member of a base rhythm that holds the layer: "strokes",
// "frame_strokes" or "clap_strokes".
const char* stroke_layer_key(StrokeLayer layer);

// A std::invalid_argument names the fault: a token that is no stroke of the
// layer, with its step, or a line without a step.
StrokeLine read_stroke_line(const std::string& text, StrokeLayer layer);

}  // namespace rp
