#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rp {

// One line of a headless input script.
struct ScriptEvent {
  long frame = 0;
  std::string kind;  // down, move, up or close-ad
  int x = 0;
  int y = 0;
};

// Seeded random pointer gestures over a rhythm screen's view, for soak runs:
// taps, drags, holds, slider drags, the stop button, the interstitial's close
// control and the occasional close-ad. Events are in frame order, all within
// frames 1..frames; the same seed gives the same script.
std::vector<ScriptEvent> soak_gestures(std::uint64_t seed, long frames);

// The script in the input file format, one event a line, after a comment.
std::string format_script(const std::vector<ScriptEvent>& events, std::uint64_t seed);

}  // namespace rp
