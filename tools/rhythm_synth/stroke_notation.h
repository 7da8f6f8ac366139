#pragma once

#include <string>

#include "rhythm_synth/rhythm_types.h"

namespace rp::synth {

// Parsers for the three stroke layers of a rhythm; README.md gives the tokens.
// Each throws std::invalid_argument naming the offending token and its step.
Pattern parse_drum_strokes(const std::string& text);
Pattern parse_frame_strokes(const std::string& text);
Pattern parse_clap_strokes(const std::string& text);

}  // namespace rp::synth
