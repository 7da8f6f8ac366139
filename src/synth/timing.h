#pragma once

#include <vector>

#include "synth/random.h"

namespace rp::synth {

// A player's drift: a random sum of sines at every whole number of cycles
// per loop, with power falling as 1/f, so deviations are long-range
// correlated like a human's and the process repeats exactly with the loop:
// the end of the loop flows into its start. Values have unit SD.
class PlayerDrift {
 public:
  // `finest_s`: the shortest period the process holds, in seconds.
  PlayerDrift(double loop_s, double finest_s, Rng& rng);
  double at(double t_s) const;

 private:
  double loop_s_;
  std::vector<double> amp_, phase_;
};

}  // namespace rp::synth
