#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rp::synth {

// A loop's samples read as a ring: an index before the start or past the
// end wraps round, so what rings on past the end comes back at the start.
class Ring {
 public:
  explicit Ring(std::vector<float>& samples) : samples_(samples) {}

  std::int64_t length() const { return static_cast<std::int64_t>(samples_.size()); }
  // The position of any index on a ring of `n` (> 0) samples.
  static std::size_t wrap(std::int64_t i, std::int64_t n) {
    return static_cast<std::size_t>(((i % n) + n) % n);
  }
  std::size_t wrap(std::int64_t i) const { return wrap(i, length()); }
  float& operator[](std::int64_t i) { return samples_[wrap(i)]; }
  float operator[](std::int64_t i) const { return samples_[wrap(i)]; }

 private:
  std::vector<float>& samples_;
};

}  // namespace rp::synth
