#pragma once

#include <vector>

#include "synth/random.h"

namespace rp::synth {

// The jingles of a riq or daf: pairs of small metal plates on pins.
struct JingleSet {
  std::vector<double> partials;  // Hz, the modes of one plate
  int pairs;                     // pairs of plates in the frame
  double t60;                    // ring of a plate's modes, seconds
  double detune;                 // spread of one pair's tuning against another
};

// Adds the jingles' answer to a stroke of `energy` (0..1): a stochastic
// run of collisions (the plates strike each other and their pins, more often
// and harder the more energy the frame was given, dying as it settles), each
// collision exciting the plates' inharmonic modes.
void add_jingles(std::vector<float>& out, const JingleSet& jingles, double energy, double level,
                 Rng& rng);

}  // namespace rp::synth
