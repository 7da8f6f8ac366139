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

  // One sample in, one sample of the tail out.
  double tick(double in);

 private:
  struct Line {
    std::vector<float> buffer;
    std::size_t at = 0;
    double b = 0, a = 0;  // its loss: a one-pole low-pass b / (1 - a z^-1)
    double state = 0;
  };
  std::array<Line, kLines> lines_;
};

}  // namespace rp::synth
