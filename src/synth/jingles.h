#pragma once

#include <vector>

#include "synth/random.h"

namespace rp::synth {

// The jingles of a riq or daf: pairs of small metal plates on pins.
struct JingleSet {
  std::vector<double> partials;  // Hz, the modes of one plate
  int pairs;                     // pairs of plates in the frame
  double t60;                    // ring of a plate's modes between collisions, seconds
  double detune;                 // spread of one pair's tuning against another
  // A stroke throws the plates; they go on striking each other while they
  // settle: the collisions reach their most after `rise_s` and thin out by
  // 1/e every `settle_s`. Each is a click of metal on metal around
  // `click_hz`, `click_level` against the plates' ring.
  double rise_s = 0.008;
  double settle_s = 0.08;
  double click_hz = 6000.0;
  double click_level = 1.0;
  // The plates' higher modes are this much weaker: gain ~ (f / 5 kHz)^-tilt.
  double tilt = 0.0;
};

// Adds the jingles' answer to a stroke of `energy` (0..1): a stochastic run
// of collisions (more often and harder the more energy the frame was given,
// thinning out as it settles), each a short click of metal and a kick to
// the plates' inharmonic modes.
void add_jingles(std::vector<float>& out, const JingleSet& jingles, double energy, double level,
                 Rng& rng);

// How long the jingles go on after a stroke, seconds.
double jingle_seconds(const JingleSet& jingles);

}  // namespace rp::synth
