#include "synth/feedback_delay_network.h"

#include <algorithm>
#include <cmath>

#include "synth/rhythm_types.h"

namespace rp::synth {
namespace {

// Mutually prime lengths of 3 to 18 ms: the paths of sound between the
// walls, floor and ceiling of a room of a few metres.
constexpr std::array<int, FeedbackDelayNetwork::kLines> kLengths{
    149, 211, 263, 307, 349, 401, 443, 487, 523, 571, 613, 661, 709, 757, 811, 863};

// The input goes into every line, with alternating signs; the output
// sums them with signs of period three, so neither pattern is the
// Hadamard's own.
constexpr std::array<float, FeedbackDelayNetwork::kLines> kInSigns = [] {
  std::array<float, FeedbackDelayNetwork::kLines> s{};
  for (std::size_t k = 0; k < s.size(); ++k) s[k] = k % 2 == 0 ? 1.0f : -1.0f;
  return s;
}();
constexpr std::array<float, FeedbackDelayNetwork::kLines> kOutSigns = [] {
  std::array<float, FeedbackDelayNetwork::kLines> s{};
  for (std::size_t k = 0; k < s.size(); ++k) s[k] = k % 3 == 0 ? -1.0f : 1.0f;
  return s;
}();

}  // namespace

FeedbackDelayNetwork::FeedbackDelayNetwork(Decay decay) : rings_(kLines * kStride, 0.0f) {
  static_assert(kLengths.back() < static_cast<int>(kRingSize));
  static_assert(kLengths.front() >= static_cast<int>(kBlock));
  for (std::size_t k = 0; k < kLines; ++k) {
    delay_[k] = static_cast<std::size_t>(kLengths[k]);
    // A trip through the line loses 60 dB * length / T60, at each end of the spectrum.
    const double trip = kLengths[k] / static_cast<double>(kSampleRate);
    const double low = std::pow(10.0, -3.0 * trip / decay.t60_low);
    const double high = std::pow(10.0, -3.0 * trip / decay.t60_high);
    const double a = (low - high) / (low + high);
    a_[k] = static_cast<float>(a);
    b_[k] = static_cast<float>(low * (1.0 - a));
  }
}

void FeedbackDelayNetwork::process(const std::vector<float>& in, std::vector<float>& out) {
  out.resize(in.size());
  for (std::size_t from = 0; from < in.size(); from += kBlock) {
    block(in.data() + from, out.data() + from, std::min(kBlock, in.size() - from));
  }
}

void FeedbackDelayNetwork::block(const float* in, float* out, std::size_t n) {
  constexpr std::size_t kMask = kRingSize - 1;
  // A block of each line's output, line by line, so the mix runs along time.
  std::array<std::array<float, kBlock>, kLines> lines;
  // The lines' losses side by side: sixteen independent one-poles a step.
  std::array<float, kLines> state = state_;
  for (std::size_t t = 0; t < n; ++t) {
    for (std::size_t k = 0; k < kLines; ++k) {
      const float delayed = rings_[k * kStride + ((at_ + t - delay_[k]) & kMask)];
      lines[k][t] = state[k] = b_[k] * delayed + a_[k] * state[k];
    }
  }
  state_ = state;
  for (std::size_t t = 0; t < n; ++t) out[t] = 0;
  for (std::size_t k = 0; k < kLines; ++k) {
    for (std::size_t t = 0; t < n; ++t) out[t] += 0.25f * kOutSigns[k] * lines[k][t];
  }
  // The butterflies of a 16-point Walsh-Hadamard transform, unnormalised.
  for (std::size_t h = 1; h < kLines; h *= 2) {
    for (std::size_t i = 0; i < kLines; i += 2 * h) {
      for (std::size_t j = i; j < i + h; ++j) {
        std::array<float, kBlock>& x = lines[j];
        std::array<float, kBlock>& y = lines[j + h];
        for (std::size_t t = 0; t < n; ++t) {
          const float sum = x[t] + y[t], difference = x[t] - y[t];
          x[t] = sum;
          y[t] = difference;
        }
      }
    }
  }
  // Orthonormal mix (1/4 of the Hadamard's sum), and the input on every line.
  for (std::size_t k = 0; k < kLines; ++k) {
    float* ring = rings_.data() + k * kStride;
    for (std::size_t t = 0; t < n; ++t) {
      ring[(at_ + t) & kMask] = 0.25f * lines[k][t] + kInSigns[k] * in[t];
    }
  }
  at_ = (at_ + n) & kMask;
}

}  // namespace rp::synth
