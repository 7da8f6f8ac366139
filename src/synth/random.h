#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/splitmix64.h"

namespace rp::synth {

// Reproducible randomness for humanising the strokes.
class Rng : public SplitMix64 {
 public:
  using SplitMix64::SplitMix64;
  // Uniform in [0, 1).
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  // Uniform in [-1, 1).
  double symmetric() { return 2.0 * uniform() - 1.0; }
  // Bell-shaped in [-1, 1]: sum of three uniforms, for timing and loudness spread.
  double bell() { return (uniform() + uniform() + uniform() - 1.5) / 1.5; }
};

// FNV-1a: a stable seed from a recording name.
constexpr std::uint64_t name_seed(std::string_view name) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3ull;
  }
  return h;
}

}  // namespace rp::synth
