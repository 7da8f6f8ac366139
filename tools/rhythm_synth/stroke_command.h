#pragma once

namespace rp::synth {

// `rhythm_synth stroke ...`: renders one stroke to a WAV file (see README).
// `argv[0]` is the word "stroke".
int run_stroke_command(int argc, char** argv);

}  // namespace rp::synth
