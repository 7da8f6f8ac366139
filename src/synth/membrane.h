#pragma once

#include <vector>

#include "synth/resonator_bank.h"

namespace rp::synth {

// A stretched circular head, optionally over a body whose air resonates
// (a goblet drum) or in an open frame (riq, daf, bendir).
struct HeadModel {
  double f01;            // lowest mode of the bare membrane, Hz
  double air_loading;    // how far the air pulls the low modes down
  double stiffness;      // how far stiffness lifts the high modes
  double t60;            // decay of the lowest modes, seconds
  double t60_khz;        // decay of a mode at 1 kHz, seconds; others in between
  double body_hz;        // Helmholtz resonance of the body; 0 for a frame
  double body_t60;       // its decay, seconds
  double body_coupling;  // 0..1, how strongly head and air move together
  double brightness;     // radiation tilt over frequency (0 flat)
};

// Where and how a hand meets the head.
struct Strike {
  double radius;     // 0 centre, 1 rim
  double contact_s;  // length of the raised-cosine force pulse
  double damping;    // extra decay rate (1 / T60) from a hand left on the head
  double glide;      // tension bend at the start, as a frequency factor - 1
  double angle = 0;  // radians between the strike and the microphone's side
};

// The head's modes as one strike excites them: Bessel modes (m = 0..17,
// n = 1..6, up to 12 kHz) with air loading and stiffness, each weighted by its shape at the
// strike radius, plus the body's air mode coupled to the (0,1) mode.
std::vector<Resonance> head_modes(const HeadModel& head, double tune, const Strike& strike);

// A raised-cosine force pulse of `contact_s` seconds and unit area.
std::vector<float> contact_pulse(double contact_s);

// The k-th positive zero (k from 1) of the Bessel function J_m.
double bessel_zero(int m, int k);

}  // namespace rp::synth
