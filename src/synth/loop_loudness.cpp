/*
 * Runs the ring once through the K-weighting filters and keeps a running sum of squares, from
 * which the mean square of each 400 ms block is read as differences. Those blocks then pass an
 * absolute and a relative gate, and the mean of what is left becomes the loudness. The running sum
 * lives in the object and is overwritten by each call, so concurrent calls need separate objects.
 */
#include "synth/loop_loudness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "synth/rhythm_types.h"

namespace rp::synth {
namespace {

// BS.1770's K-weighting at 48 kHz: a high shelf for the head, then a
// high-pass (the RLB curve).
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double operator()(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};
constexpr Biquad kShelf{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241,
                        0.73248077421585};
constexpr Biquad kHighpass{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};

constexpr std::int64_t kBlock = kSampleRate * 4 / 10;
constexpr std::int64_t kHop = kSampleRate / 10;
constexpr std::int64_t kPlayed = std::int64_t{60} * kSampleRate;
// The filters settle within this much of the ring's end before its start.
constexpr std::int64_t kWarmUp = kSampleRate / 2;
constexpr double kAbsoluteGateLufs = -70.0;
constexpr double kRelativeGateLu = -10.0;

double lufs_of(double mean_square) { return -0.691 + 10.0 * std::log10(mean_square); }

}  // namespace

double LoopLoudness::lufs(const std::vector<float>& ring) {
  const auto n = static_cast<std::int64_t>(ring.size());
  if (n == 0) return -std::numeric_limits<double>::infinity();
  Biquad shelf = kShelf, highpass = kHighpass;
  // The double modulo keeps the index in range even when the ring is shorter than the warm-up:
  // with n = 10000, i = -24000 gives -4000, then 6000.
  for (std::int64_t i = -kWarmUp; i < 0; ++i) {
    highpass(shelf(ring[static_cast<std::size_t>(((i % n) + n) % n)]));
  }
  energy_.resize(static_cast<std::size_t>(n) + 1);
  energy_[0] = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const double y = highpass(shelf(ring[i]));
    energy_[i + 1] = energy_[i] + y * y;
  }
  const double whole = energy_.back();
  auto block_energy = [&](std::int64_t from) {
    // A ring shorter than a block is counted in whole laps plus a rest: at 48 kHz, n = 7000 gives
    // 2 laps and 5200 samples. From 5000 the rest ends at 10200, so it is split into 5000..7000
    // and 0..3200.
    const std::int64_t laps = kBlock / n, rest = kBlock % n;
    double sum = static_cast<double>(laps) * whole;
    const std::int64_t to = from + rest;
    auto e = [&](std::int64_t i) { return energy_[static_cast<std::size_t>(i)]; };
    sum += to <= n ? e(to) - e(from) : (whole - e(from)) + e(to - n);
    return sum / static_cast<double>(kBlock);
  };
  // The blocks a meter sees over the repeats, every 100 ms from the start.
  const std::int64_t copies = std::max<std::int64_t>(3, (kPlayed + n - 1) / n);
  const std::int64_t blocks = (copies * n - kBlock) / kHop + 1;
  std::vector<double> heard;  // mean squares over the absolute gate
  heard.reserve(static_cast<std::size_t>(blocks));
  const double absolute = std::pow(10.0, (kAbsoluteGateLufs + 0.691) / 10.0);
  double sum = 0;
  std::int64_t at = 0;
  for (std::int64_t b = 0; b < blocks; ++b) {
    const double z = block_energy(at);
    if (z > absolute) {
      heard.push_back(z);
      sum += z;
    }
    // Wrapping keeps the start below n, as block_energy needs.
    at = (at + kHop) % n;
  }
  if (heard.empty()) return -std::numeric_limits<double>::infinity();
  const double relative =
      sum / static_cast<double>(heard.size()) * std::pow(10.0, kRelativeGateLu / 10.0);
  double gated = 0;
  std::size_t count = 0;
  // The loudest block is at least the mean, so it passes this gate and count cannot be zero.
  for (double z : heard) {
    if (z > relative) {
      gated += z;
      ++count;
    }
  }
  return lufs_of(gated / static_cast<double>(count));
}

}  // namespace rp::synth
