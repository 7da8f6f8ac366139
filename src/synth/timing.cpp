/*
 * Builds a loop-long random curve from sines whose phases are drawn once, at construction, so at()
 * gives the same value for the same time.
 */
#include "synth/timing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rp::synth {

PlayerDrift::PlayerDrift(double loop_s, double finest_s, Rng& rng) : loop_s_(loop_s) {
  // An 8 s loop with a finest period of 0.5 s gets 16 sines; a loop shorter than that period still
  // gets one.
  const int components = std::max(1, static_cast<int>(loop_s / finest_s));
  double power = 0;
  for (int k = 1; k <= components; ++k) {
    amp_.push_back(1.0 / std::sqrt(k));  // power ~ 1/f
    phase_.push_back(2.0 * std::numbers::pi * rng.uniform());
    power += 0.5 / k;
  }
  // A sine of amplitude a has mean power a * a / 2, here 0.5 / k, so dividing by the root of the
  // sum gives unit SD.
  for (double& a : amp_) a /= std::sqrt(power);
}

double PlayerDrift::at(double t_s) const {
  double sum = 0;
  const double w = 2.0 * std::numbers::pi * t_s / loop_s_;
  for (std::size_t k = 0; k < amp_.size(); ++k) {
    sum += amp_[k] * std::sin(w * static_cast<double>(k + 1) + phase_[k]);
  }
  return sum;
}

}  // namespace rp::synth
