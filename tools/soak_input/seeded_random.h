#pragma once

#include <cstdint>

#include "runtime/splitmix64.h"

namespace rp {

// Reproducible gestures: the same script for a seed everywhere.
class SeededRandom : public SplitMix64 {
 public:
  using SplitMix64::SplitMix64;

  // A whole number in [lo, hi]; the tiny modulo bias does not matter here.
  int between(int lo, int hi) {
    const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
    return lo + static_cast<int>(next() % span);
  }

  // True with the given chance in percent.
  bool percent(int chance) { return between(0, 99) < chance; }
};

}  // namespace rp
