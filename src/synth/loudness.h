#pragma once

#include <limits>
#include <vector>

namespace rp::synth {

// Every loop plays at this integrated loudness (EBU R128): the level of a
// phone's other apps and of streaming services.
inline constexpr double kTargetLufs = -16.0;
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

struct LevelSettings {
  double target_lufs = kTargetLufs;
  // A sound that would need more limiting than this is brought only as
  // near the target as this allows.
  double most_limiting_db = std::numeric_limits<double>::infinity();
  double hold_s = 0.0;  // how long the limiter holds its gain after a peak
};

// Brings `samples` to the target, then lets a look-ahead limiter hold the
// true peak at kTruePeakCeilingDbtp. With `ring`, the limiter looks across the
// end to the start, so a loop's seam is left alone.
Levelling level_to_target(std::vector<float>& samples, bool ring,
                          const LevelSettings& settings = {});

// True-peak limiter with a short look-ahead: the gain ramps down ahead of
// each peak, holds for `hold_s` and recovers slowly after it. Returns the
// largest cut in dB.
double limit_peaks(std::vector<float>& samples, double ceiling, bool ring, double hold_s = 0.0);

}  // namespace rp::synth
