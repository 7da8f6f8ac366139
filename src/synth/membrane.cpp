#include "synth/membrane.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "synth/bessel.h"
#include "synth/rhythm_types.h"

namespace rp::synth {
namespace {

constexpr int kAngularOrders = 18;
constexpr int kRadialOrders = 6;
// Modes past this ring too briefly and too high to be heard as lines; leaving
// them out keeps a loop's render short.
constexpr double kHighestMode = 12000.0;

// Radiation falls with the number of nodal diameters: neighbouring lobes
// move in opposite directions and cancel in the far field.
double radiation(int m) { return 1.0 / (1.0 + 0.35 * m); }

// The microphone hears each mode from its own distance to the mode's lobes:
// a fixed phase per mode, scattered as a hash of (m, n), so the modes do not
// all peak together at the onset.
double listening_phase(int m, int n) {
  std::uint32_t h =
      static_cast<std::uint32_t>(m * 73856093) ^ static_cast<std::uint32_t>(n * 19349663);
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return 2.0 * std::numbers::pi * (h & 0xFFFF) / 65536.0;
}

double mode_t60(const HeadModel& head, double freq) {
  // Decay rate grows linearly from the lowest modes to 1 kHz and on.
  const double low = 1.0 / head.t60;
  const double khz = 1.0 / head.t60_khz;
  return 1.0 / (low + (khz - low) * freq / 1000.0);
}

}  // namespace

double bessel_zero(int m, int k) {
  // Zeros of J_m lie about pi apart beyond m; step finely, then bisect.
  double x = 0.5;
  double prev = bessel_j(m, x);
  int found = 0;
  while (true) {
    const double next_x = x + 0.05;
    const double next = bessel_j(m, next_x);
    if ((prev < 0) != (next < 0) && ++found == k) {
      double lo = x, hi = next_x;
      for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        if ((bessel_j(m, mid) < 0) == (prev < 0)) {
          lo = mid;
        } else {
          hi = mid;
        }
      }
      return 0.5 * (lo + hi);
    }
    x = next_x;
    prev = next;
  }
}

std::vector<Resonance> head_modes(const HeadModel& head, double tune, const Strike& strike) {
  static const auto zeros = [] {
    std::vector<std::vector<double>> z(kAngularOrders);
    for (int m = 0; m < kAngularOrders; ++m) {
      for (int n = 1; n <= kRadialOrders; ++n) z[m].push_back(bessel_zero(m, n));
    }
    return z;
  }();
  const double j01 = zeros[0][0];
  std::vector<Resonance> modes;
  for (int m = 0; m < kAngularOrders; ++m) {
    for (int n = 0; n < kRadialOrders; ++n) {
      const double j = zeros[m][n];
      // The air moving with the head adds mass, most to the low modes.
      const double loaded = 1.0 / std::sqrt(1.0 + head.air_loading * j01 / j);
      const double stiff = std::sqrt(1.0 + head.stiffness * j * j);
      const double freq = head.f01 * tune * j / j01 * loaded * stiff;
      if (freq > kHighestMode && !(m == 0 && n == 0)) continue;
      // Mode shape at the strike, normalised by the mode's mass.
      const double norm = std::abs(bessel_j(m + 1, j)) * (m == 0 ? 1.0 : std::sqrt(0.5));
      // A mode with nodal diameters is heard by how its lobes lie between
      // the strike and the microphone.
      const double shape = bessel_j(m, j * strike.radius) / norm * std::cos(m * strike.angle);
      const double tilt = std::pow(freq / (head.f01 * tune), head.brightness);
      const double t60 = 1.0 / (1.0 / mode_t60(head, freq) + strike.damping);
      modes.push_back({freq, t60, shape * radiation(m) * tilt, 1.0, listening_phase(m, n)});
    }
  }
  if (head.body_hz > 0) {
    // Air and head as two coupled oscillators: the pair of normal modes
    // replaces the air resonance and the (0,1) mode.
    Resonance& head01 = modes.front();
    const double wa = std::pow(head.body_hz * tune, 2.0), wh = head01.freq * head01.freq;
    const double k = head.body_coupling * std::sqrt(wa * wh);
    const double mean = 0.5 * (wa + wh), half = 0.5 * (wh - wa);
    const double split = std::sqrt(half * half + k * k);
    const double theta = 0.5 * std::atan2(2.0 * k, wh - wa);
    const double c = std::cos(theta), s = std::sin(theta);
    // A point force at radius r pushes a volume proportional to 1 - r^2 into
    // the body (the membrane's static deflection); the neck radiates too.
    const double air = 1.6 * (1.0 - strike.radius * strike.radius);
    const double body_t60 = 1.0 / (1.0 / head.body_t60 + 0.5 * strike.damping);
    const double t_low = 1.0 / (c * c / body_t60 + s * s / head01.t60);
    const double t_high = 1.0 / (s * s / body_t60 + c * c / head01.t60);
    const double rad01 = head01.gain;
    head01 = {std::sqrt(mean + split), t_high, s * air + c * rad01, 1.0};
    modes.push_back({std::sqrt(mean - split), t_low, c * air - s * rad01, 0.5});
  }
  return modes;
}

std::vector<float> contact_pulse(double contact_s) {
  const auto n = static_cast<std::size_t>(std::max(2.0, std::round(contact_s * kSampleRate)));
  std::vector<float> pulse(n);
  for (std::size_t i = 0; i < n; ++i) {
    pulse[i] = static_cast<float>((1.0 - std::cos(2.0 * std::numbers::pi * (i + 0.5) / n)) / n);
  }
  return pulse;
}

}  // namespace rp::synth
