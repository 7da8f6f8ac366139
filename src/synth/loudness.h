#pragma once

#include <limits>
#include <vector>

namespace rp::synth {

// Every loop plays at this integrated loudness (EBU R128); low enough that
// no loop's peaks are pulled down by more than a few dB.
inline constexpr double kTargetLufs = -21.8;
// No true peak above this, with room for the dither added afterwards.
inline constexpr double kTruePeakCeilingDbtp = -1.2;

struct Level {
  double lufs;       // integrated loudness
  double true_peak;  // dBTP
};

// Measured with libebur128. A sound shorter than one 400 ms gating block is
// measured as that block with silence after it.
Level measure_level(const std::vector<float>& samples);

// Integrated loudness of a loop as it plays: repeated to 20 s (three
// times at least), so the 400 ms blocks fall on every part of the ring and
// across the seam. A sparse loop's blocks sit near the relative gate, and one
// pass from the file's start can read more than a unit off.
double measure_loop_lufs(const std::vector<float>& loop);

struct Levelling {
  double gain_db = 0;      // gain that brought the sound to the target
  double limiting_db = 0;  // how far the limiter pulled the highest peak down
  Level result{};
};

// Brings `samples` to kTargetLufs, then lets a look-ahead limiter hold the
// true peak at kTruePeakCeilingDbtp. With `ring`, the limiter looks across the
// end to the start, so a loop's seam is left alone. A sound that would need
// more than `most_limiting_db` is brought only as near the target as that
// allows.
Levelling level_to_target(std::vector<float>& samples, bool ring,
                          double most_limiting_db = std::numeric_limits<double>::infinity());

// Sample-peak limiter with `lookahead_s` of look-ahead: the gain ramps down
// ahead of each peak and recovers slowly after it. Returns the largest cut in dB.
double limit_peaks(std::vector<float>& samples, double ceiling, bool ring);

}  // namespace rp::synth
