#include "synth/bessel.h"

#include <cmath>
#include <mutex>

namespace rp::synth {

// libstdc++ computes J_m through lgamma, which writes the C library's global
// `signgam`: one call at a time, so that parallel renders do not race on it.
// The values stay the library's own, so the recordings stay the same.
double bessel_j(int m, double x) {
  static std::mutex one_at_a_time;
  const std::scoped_lock lock(one_at_a_time);
  return std::cyl_bessel_j(m, x);
}

}  // namespace rp::synth
