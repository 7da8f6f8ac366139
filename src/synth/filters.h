/*
 * Recursive filters that shape noise and loops one sample at a time. Each constructor turns a
 * frequency in Hz into fixed coefficients at kSampleRate, and each call advances the state, so one
 * object serves one signal, fed in order from silence.
 */
#pragma once

#include <cmath>
#include <numbers>

#include "synth/rhythm_types.h"

namespace rp::synth {

// RBJ band-pass (constant peak gain).
class Bandpass {
 public:
  // Needs 0 < freq < kSampleRate / 2 and q > 0: past half the rate sin(w) turns negative and the
  // output grows without bound.
  Bandpass(double freq, double q) {
    const double w = 2.0 * std::numbers::pi * freq / kSampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    b0_ = alpha / a0;
    a1_ = -2.0 * std::cos(w) / a0;
    a2_ = (1.0 - alpha) / a0;
  }
  double operator()(double x) {
    const double y = b0_ * (x - x2_) - a1_ * y1_ - a2_ * y2_;
    // Older values move first, or x1_ would be lost.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double b0_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// RBJ high-pass, Butterworth (Q 1/sqrt 2).
class Highpass {
 public:
  explicit Highpass(double freq) {
    const double w = 2.0 * std::numbers::pi * freq / kSampleRate;
    // sin(w) / (2Q) with Q = 1/sqrt 2.
    const double alpha = std::sin(w) / std::numbers::sqrt2;
    const double a0 = 1.0 + alpha;
    b0_ = (1.0 + std::cos(w)) / 2.0 / a0;
    a1_ = -2.0 * std::cos(w) / a0;
    a2_ = (1.0 - alpha) / a0;
  }
  double operator()(double x) {
    const double y = b0_ * (x - 2.0 * x1_ + x2_) - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double b0_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// One-pole low-pass.
class Lowpass {
 public:
  // At freq 0, k_ is 0 and the output stays 0; high freq brings k_ near 1, passing the input.
  explicit Lowpass(double freq)
      : k_(1.0 - std::exp(-2.0 * std::numbers::pi * freq / kSampleRate)) {}
  double operator()(double x) { return y_ += k_ * (x - y_); }

 private:
  double k_;
  double y_ = 0;
};

}  // namespace rp::synth
