/*
 * Turns strokes of the notation into timed hits through a fixed table. A line gives one Step per
 * stroke step, rests included as empty ones, so a step's index stays its place on the grid.
 */
#include "synth/stroke_hits.h"

#include <algorithm>
#include <map>

namespace rp::synth {
namespace {

// Factor on an accented hit's velocity, capped at 1: a soft tek goes from 0.4 to 0.52, while a
// doum at 0.85 would reach 1.105 and stops at 1.
constexpr double kAccentBoost = 1.3;

// A stroke without a row makes at() throw in hits_of, so a new Stroke needs one here, even if it
// is empty like the rest's.
const std::map<Stroke, Step>& stroke_hits() {
  static const std::map<Stroke, Step> table = {
      {Stroke::kRest, {}},
      {Stroke::kDoum, {{Voice::kDoum, 0.0, 0.85}}},
      {Stroke::kSoftDoum, {{Voice::kDoum, 0.0, 0.45}}},
      {Stroke::kTek, {{Voice::kTek, 0.0, 0.8}}},
      {Stroke::kSoftTek, {{Voice::kTek, 0.0, 0.4}}},
      {Stroke::kKa, {{Voice::kKa, 0.0, 0.7}}},
      {Stroke::kSoftKa, {{Voice::kKa, 0.0, 0.35}}},
      {Stroke::kTekKa, {{Voice::kTek, 0.0, 0.7}, {Voice::kKa, 0.5, 0.55}}},
      {Stroke::kRoll,
       {{Voice::kTek, 0.0, 0.5},
        {Voice::kKa, 0.25, 0.42},
        {Voice::kTek, 0.5, 0.5},
        {Voice::kKa, 0.75, 0.45}}},
      {Stroke::kBass, {{Voice::kFrameBass, 0.0, 0.8}}},
      {Stroke::kSoftBass, {{Voice::kFrameBass, 0.0, 0.45}}},
      {Stroke::kSlap, {{Voice::kFrameSlap, 0.0, 0.85}}},
      {Stroke::kSoftSlap, {{Voice::kFrameSlap, 0.0, 0.5}}},
      {Stroke::kJingle, {{Voice::kJingle, 0.0, 0.7}}},
      {Stroke::kSoftJingle, {{Voice::kJingle, 0.0, 0.35}}},
      {Stroke::kClap, {{Voice::kClap, 0.0, 0.8}}},
      {Stroke::kSoftClap, {{Voice::kClap, 0.0, 0.45}}},
  };
  return table;
}

}  // namespace

Step hits_of(const StrokeStep& step) {
  // This is a copy, so the accent below leaves the shared table as it was.
  Step hits = stroke_hits().at(step.stroke);
  if (step.accent) {
    for (SubHit& hit : hits) hit.velocity = std::min(1.0, hit.velocity * kAccentBoost);
  }
  return hits;
}

Pattern pattern_of(const StrokeLine& line) {
  Pattern pattern;
  pattern.reserve(line.steps.size());
  for (const StrokeStep& step : line.steps) pattern.push_back(hits_of(step));
  return pattern;
}

Pattern parse_strokes(const std::string& text, StrokeLayer layer) {
  return pattern_of(read_stroke_line(text, layer));
}

}  // namespace rp::synth
