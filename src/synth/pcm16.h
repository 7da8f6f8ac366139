#pragma once

#include <vector>

#include "synth/random.h"

namespace rp::synth {

// Adds triangular (TPDF) dither of one 16-bit step, so quantisation leaves
// noise instead of distortion and the quietest passages never fall to zero.
void dither_for_16_bits(std::vector<float>& samples, Rng& rng);

// The 16-bit samples a rendered loop is stored and played as.
std::vector<short> quantise_16(const std::vector<float>& samples);

}  // namespace rp::synth
