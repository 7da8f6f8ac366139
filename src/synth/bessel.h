#pragma once

namespace rp::synth {

// J_m(x), the standard library's value, safe to call from several render
// threads at once.
double bessel_j(int m, double x);

}  // namespace rp::synth
