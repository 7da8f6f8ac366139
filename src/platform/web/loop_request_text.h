#pragma once

#include <string>

#include "ports/loop_synth.h"

namespace rp {

// A LoopRequest as the page sends it to the synthesizer's worker: a JSON
// object of its members ({"recording", "bpm", "goblet", "frame", "claps",
// "click", "skeleton", "count_in_cycles"}).
std::string loop_request_text(const LoopRequest& request);

// The request back; members left out keep their defaults. Throws
// std::invalid_argument, naming the fault, on text that is not one.
LoopRequest parse_loop_request(const std::string& text);

}  // namespace rp
