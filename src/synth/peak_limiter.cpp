#include "synth/peak_limiter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "synth/rhythm_types.h"
#include "synth/ring.h"

namespace rp::synth {
namespace {

constexpr double kLookaheadSeconds = 0.002;
constexpr double kReleaseSeconds = 0.08;
// The gain's state at a ring's end, reached from unity this far before it:
// the recovery forgets where it started long before.
constexpr std::int64_t kReleaseWarmUp = std::int64_t{2} * kSampleRate;

}  // namespace

std::vector<float> peaks_between_samples(const std::vector<float>& x, bool ring) {
  constexpr int kTaps = 8;
  constexpr int kCentre = kTaps / 2 - 1;  // the tap on the sample itself
  constexpr double kHalfWidth = kTaps / 2.0;
  // A windowed-sinc interpolator at the three quarter-sample offsets.
  static const auto kernel = [] {
    std::array<std::array<double, kTaps>, 3> k{};
    for (int q = 0; q < 3; ++q) {
      const double frac = (q + 1) * 0.25;
      for (int t = 0; t < kTaps; ++t) {
        const double d = t - kCentre - frac;
        const double sinc = std::sin(std::numbers::pi * d) / (std::numbers::pi * d);
        const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * d / kHalfWidth);
        k[q][t] = sinc * window;
      }
    }
    return k;
  }();
  const auto n = static_cast<std::int64_t>(x.size());
  auto at = [&](std::int64_t i) -> double {
    if (i >= 0 && i < n) return x[static_cast<std::size_t>(i)];
    return ring ? x[Ring::wrap(i, n)] : 0.0;
  };
  auto linear = [&](std::int64_t i) -> double {
    return i >= 0 && i < n ? x[static_cast<std::size_t>(i)] : 0.0;
  };
  auto highest = [&](std::int64_t i, auto&& sample) {
    double top = std::abs(sample(i));
    for (const auto& k : kernel) {
      double v = 0;
      for (int t = 0; t < kTaps; ++t) v += k[t] * sample(i + t - kCentre);
      top = std::max(top, std::abs(v));
    }
    return top;
  };
  auto inside = [&](std::int64_t i) { return static_cast<double>(x[static_cast<std::size_t>(i)]); };
  std::vector<float> peaks(x.size());
  constexpr std::int64_t kEdge = std::int64_t{2} * kTaps;
  for (std::int64_t i = 0; i < n; ++i) {
    const bool near_edge = i < kEdge || i >= n - kEdge;
    double top = near_edge ? highest(i, at) : highest(i, inside);
    // A file played from its start also rises from silence: a meter that
    // reads it once sees a step there, and so does a player's first pass.
    if (ring && near_edge) top = std::max(top, highest(i, linear));
    peaks[static_cast<std::size_t>(i)] = static_cast<float>(top);
  }
  return peaks;
}

PeakLimiter::PeakLimiter(const std::vector<float>& x, bool ring, double hold_s)
    : peaks_(peaks_between_samples(x, ring)),
      ring_(ring),
      look_(static_cast<std::int64_t>(kLookaheadSeconds * kSampleRate)),
      hold_(static_cast<std::int64_t>(hold_s * kSampleRate)) {
  for (float p : peaks_) highest_ = std::max(highest_, p);
}

void PeakLimiter::needed(double threshold) {
  const auto n = static_cast<std::int64_t>(peaks_.size());
  const auto t = static_cast<float>(threshold);
  // Index k stands for sample k - look - hold: the ring's end before its
  // start and its start after its end (a sound played once: silence).
  const std::int64_t before = look_ + hold_, after = look_;
  needed_.resize(static_cast<std::size_t>(before + n + after));
  auto need = [t](float p) { return p > t ? t / p : 1.0f; };
  for (std::int64_t k = 0; k < before; ++k) {
    needed_[static_cast<std::size_t>(k)] = ring_ ? need(peaks_[Ring::wrap(k - before, n)]) : 1.0f;
  }
  float* inside = needed_.data() + before;
  for (std::size_t i = 0; i < peaks_.size(); ++i) inside[i] = need(peaks_[i]);
  for (std::int64_t k = 0; k < after; ++k) {
    inside[n + k] = ring_ ? need(peaks_[Ring::wrap(n + k, n)]) : 1.0f;
  }
}

void PeakLimiter::smoothed() {
  // The sliding minimum of van Herk and Gil-Werman: within blocks of the
  // window's width, minima from each block's start and from its end; any
  // window spans one block's end and the next one's start.
  const std::size_t m = needed_.size();
  const auto w = static_cast<std::size_t>(hold_ + look_ + 1);
  forward_.resize(m);
  backward_.resize(m);
  for (std::size_t start = 0; start < m; start += w) {
    const std::size_t end = std::min(m, start + w);
    float low = 1.0f;
    for (std::size_t k = start; k < end; ++k) forward_[k] = low = std::min(low, needed_[k]);
    low = 1.0f;
    for (std::size_t k = end; k-- > start;) backward_[k] = low = std::min(low, needed_[k]);
  }
  // lowest over [s, s + w): window s starts at sample s - look - hold and
  // serves sample s - look; stored in place of `backward_`.
  const std::size_t windows = m - w + 1;
  for (std::size_t s = 0; s < windows; ++s) {
    backward_[s] = std::min(backward_[s], forward_[s + w - 1]);
  }
  // The mean over the `look` + 1 windows that serve samples i - look .. i.
  const std::size_t n = peaks_.size();
  const auto span = static_cast<std::size_t>(look_ + 1);
  gain_.resize(n);
  double sum = 0;
  for (std::size_t s = 0; s < span - 1; ++s) sum += backward_[s];
  for (std::size_t i = 0; i < n; ++i) {
    sum += backward_[i + span - 1];
    gain_[i] = static_cast<float>(sum / static_cast<double>(span));
    sum -= backward_[i];
  }
}

float PeakLimiter::released() {
  const double release = 1.0 - std::exp(-1.0 / (kReleaseSeconds * kSampleRate));
  const std::size_t n = gain_.size();
  double g = 1.0;
  // On a ring the recovery at the start goes on from the end's.
  if (ring_) {
    const std::size_t from = n > kReleaseWarmUp ? n - static_cast<std::size_t>(kReleaseWarmUp) : 0;
    for (std::size_t k = from; k < n; ++k) g = std::min<double>(gain_[k], g + (1.0 - g) * release);
  }
  float deepest = 1.0f;
  for (std::size_t k = 0; k < n; ++k) {
    g = std::min<double>(gain_[k], g + (1.0 - g) * release);
    gain_[k] = static_cast<float>(g);
    deepest = std::min(deepest, gain_[k]);
  }
  return deepest;
}

double PeakLimiter::apply(const std::vector<float>& x, double scale, double ceiling,
                          std::vector<float>& out) {
  out.resize(x.size());
  const auto s = static_cast<float>(scale);
  if (x.empty() || highest_ * scale <= ceiling) {
    for (std::size_t i = 0; i < x.size(); ++i) out[i] = x[i] * s;
    return 0.0;
  }
  needed(ceiling / scale);
  smoothed();
  const float deepest = released();
  for (std::size_t i = 0; i < x.size(); ++i) out[i] = x[i] * (s * gain_[i]);
  return -20.0 * std::log10(deepest);
}

double limit_peaks(std::vector<float>& samples, double ceiling, bool ring, double hold_s) {
  PeakLimiter limiter(samples, ring, hold_s);
  std::vector<float> out;
  const double cut = limiter.apply(samples, 1.0, ceiling, out);
  samples = std::move(out);
  return cut;
}

}  // namespace rp::synth
