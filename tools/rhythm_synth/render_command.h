#pragma once

namespace rp::synth {

// `rhythm_synth render ...`: one recording with practice settings into a
// FLAC file, and its count-in into another (see README). `argv[0]` is the
// word "render".
int run_render_command(int argc, char** argv);

}  // namespace rp::synth
