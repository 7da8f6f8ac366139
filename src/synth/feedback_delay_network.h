#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace rp::synth {

// A diffuse reverberation tail (Jot's feedback delay network): sixteen
// delay lines of mutually prime lengths, mixed into each other through an
// orthogonal (Hadamard) matrix, so echoes multiply into a dense, smooth
// tail with none of the regular peaks of parallel combs. Each line loses
// what its length takes of the decay, and its highs faster.
class FeedbackDelayNetwork {
 public:
  static constexpr std::size_t kLines = 16;

  struct Decay {
    double t60_low;   // seconds, at low frequencies
    double t60_high;  // seconds, towards half the sample rate
  };

  explicit FeedbackDelayNetwork(Decay decay);

  // The tail of `in`, going on from what came before: out[i] for in[i].
  // Runs in blocks shorter than the shortest line, so a block's reads all
  // come before its writes.
  void process(const std::vector<float>& in, std::vector<float>& out);

 private:
  // Every line in one block, each a ring of kRingSize with the same write
  // position: the lines are read at their own delays behind it.
  static constexpr std::size_t kRingSize = 1024;
  // Rings laid this far apart, not a power of two, so that the lines'
  // samples at one position do not all compete for one set of the cache.
  static constexpr std::size_t kStride = kRingSize + 16;
  std::vector<float> rings_;
  std::size_t at_ = 0;
  std::array<std::size_t, kLines> delay_{};
  std::array<float, kLines> b_{}, a_{};  // each line's loss: b / (1 - a z^-1)
  std::array<float, kLines> state_{};

  static constexpr std::size_t kBlock = 128;
  void block(const float* in, float* out, std::size_t n);
};

}  // namespace rp::synth
