#include "synth/feedback_delay_network.h"

#include <cmath>

#include "synth/rhythm_types.h"

namespace rp::synth {
namespace {

// Mutually prime lengths of 3 to 18 ms: the paths of sound between the
// walls, floor and ceiling of a room of a few metres.
constexpr std::array<int, FeedbackDelayNetwork::kLines> kLengths{
    149, 211, 263, 307, 349, 401, 443, 487, 523, 571, 613, 661, 709, 757, 811, 863};

// In place, unnormalised: the butterflies of a 16-point Walsh-Hadamard transform.
void hadamard(std::array<double, FeedbackDelayNetwork::kLines>& v) {
  for (std::size_t h = 1; h < v.size(); h *= 2) {
    for (std::size_t i = 0; i < v.size(); i += 2 * h) {
      for (std::size_t j = i; j < i + h; ++j) {
        const double x = v[j], y = v[j + h];
        v[j] = x + y;
        v[j + h] = x - y;
      }
    }
  }
}

}  // namespace

FeedbackDelayNetwork::FeedbackDelayNetwork(Decay decay) {
  for (std::size_t k = 0; k < kLines; ++k) {
    Line& line = lines_[k];
    line.buffer.assign(static_cast<std::size_t>(kLengths[k]), 0.0f);
    // A trip through the line loses 60 dB * length / T60, at each end of the spectrum.
    const double trip = kLengths[k] / static_cast<double>(kSampleRate);
    const double low = std::pow(10.0, -3.0 * trip / decay.t60_low);
    const double high = std::pow(10.0, -3.0 * trip / decay.t60_high);
    line.a = (low - high) / (low + high);
    line.b = low * (1.0 - line.a);
  }
}

double FeedbackDelayNetwork::tick(double in) {
  std::array<double, kLines> out{};
  double sum = 0;
  for (std::size_t k = 0; k < kLines; ++k) {
    Line& line = lines_[k];
    line.state = line.b * line.buffer[line.at] + line.a * line.state;
    out[k] = line.state;
    sum += (k % 3 == 0 ? -1.0 : 1.0) * line.state;
  }
  hadamard(out);
  for (std::size_t k = 0; k < kLines; ++k) {
    Line& line = lines_[k];
    // Orthonormal mix (1/4 of the Hadamard's sum), and the input on every line.
    line.buffer[line.at] = static_cast<float>(0.25 * out[k] + (k % 2 == 0 ? in : -in));
    if (++line.at == line.buffer.size()) line.at = 0;
  }
  return sum * 0.25;
}

}  // namespace rp::synth
