#pragma once

#include <cstdint>
#include <string_view>

namespace rp::synth {

// SplitMix64: tiny, and unlike the standard distributions its output is fixed
// on every platform, which keeps the rendered recordings reproducible.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  // Uniform in [-1, 1).
  double symmetric() { return 2.0 * uniform() - 1.0; }
  // Bell-shaped in [-1, 1]: sum of three uniforms, for timing and loudness spread.
  double bell() { return (uniform() + uniform() + uniform() - 1.5) / 1.5; }

 private:
  std::uint64_t state_;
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
