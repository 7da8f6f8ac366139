/*
 * Turns float samples into 16-bit ones: dither is added in place first, then each sample is scaled
 * and rounded.
 */
#include "synth/pcm16.h"

#include <algorithm>
#include <cmath>

namespace rp::synth {

std::vector<short> quantise_16(const std::vector<float>& samples) {
  std::vector<short> out(samples.size());
  std::transform(samples.begin(), samples.end(), out.begin(), [](float s) {
    // The limits are symmetric, so -32768 never comes out; 1.2 gives 32767.
    return static_cast<short>(std::clamp(std::lrint(s * 32767.0f), -32767L, 32767L));
  });
  return out;
}

void dither_for_16_bits(std::vector<float>& samples, Rng& rng) {
  constexpr float kStep = 1.0f / 32767.0f;
  for (float& s : samples) s += kStep * static_cast<float>(rng.uniform() - rng.uniform());
}

}  // namespace rp::synth
