#pragma once

#include <string>

#include "data/stroke_notation.h"
#include "synth/rhythm_types.h"

namespace rp::synth {

// What each stroke of the notation plays: one or more hits within its step.
Step hits_of(const StrokeStep& step);
Pattern pattern_of(const StrokeLine& line);

// A layer's line of tokens (README.md gives them) as hits; a
// std::invalid_argument names the offending token and its step.
Pattern parse_strokes(const std::string& text, StrokeLayer layer);

}  // namespace rp::synth
