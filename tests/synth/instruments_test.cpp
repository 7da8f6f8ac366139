/*
 * Checks synthesised drum strokes by measuring the samples rather than comparing them with stored
 * audio. One set of helpers scans single frequencies to find the strongest, another takes an FFT
 * and reduces it to a spectral centroid, a measure of brightness. The tests seed their own random
 * generator before each stroke, so a result depends only on voice, force and tune or frame.
 */
#include "synth/instruments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace rp::synth {
namespace {

// Power of `x` at `freq` (Goertzel), over its first `seconds`.
double power_at(const std::vector<float>& x, double freq, double seconds) {
  const auto n = std::min(x.size(), static_cast<std::size_t>(seconds * kSampleRate));
  // The recurrence needs only this one coefficient and the last two states; the closing formula
  // turns those states into squared magnitude without complex numbers. The result is not divided
  // by n, so compare powers only between calls that cover the same number of samples.
  const double k = 2.0 * std::cos(2.0 * std::numbers::pi * freq / kSampleRate);
  double s1 = 0, s2 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double s = x[i] + k * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return s1 * s1 + s2 * s2 - k * s1 * s2;
}

double strongest_frequency(const std::vector<float>& x, double from, double to) {
  double best = from, best_power = 0;
  // Steps through whole hertz, both ends included. A tie keeps the lower frequency, and silence
  // returns `from`.
  for (int hz = static_cast<int>(from); hz <= static_cast<int>(to); ++hz) {
    const double f = hz;
    const double p = power_at(x, f, 0.6);
    if (p > best_power) {
      best_power = p;
      best = f;
    }
  }
  return best;
}

// Power spectrum of the first 2^15 samples (radix-2 FFT).
std::vector<double> power_spectrum(const std::vector<float>& x) {
  constexpr std::size_t kN = 1 << 15;
  std::vector<std::complex<double>> a(kN);
  // Shorter input is padded with zeros, since the transform needs exactly kN points.
  for (std::size_t i = 0; i < kN && i < x.size(); ++i) a[i] = x[i];
  // Bit-reversal reordering: j counts upwards with its bits mirrored, so i = 1 pairs with j =
  // 16384. Swapping only when i < j keeps a pair from being swapped back.
  for (std::size_t i = 1, j = 0; i < kN; ++i) {
    std::size_t bit = kN >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Merges transforms of length len / 2 into length len, in place. This relies on the reordering
  // above having been done first.
  for (std::size_t len = 2; len <= kN; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2.0 * std::numbers::pi / len);
    for (std::size_t i = 0; i < kN; i += len) {
      std::complex<double> t = 1.0;
      for (std::size_t k = 0; k < len / 2; ++k, t *= w) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * t;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
  // For real input the upper half mirrors the lower, so only kN / 2 bins are kept.
  std::vector<double> power(kN / 2);
  for (std::size_t i = 0; i < power.size(); ++i) power[i] = std::norm(a[i]);
  return power;
}

double centroid(const std::vector<float>& x) {
  const std::vector<double> p = power_spectrum(x);
  double weighted = 0, total = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    weighted += static_cast<double>(i) * p[i];
    total += p[i];
  }
  // Twice the bin count is the FFT length, so this turns a mean bin into hertz: at 48 kHz, bin 100
  // is about 146.5 Hz. Silent input would divide zero by zero.
  return weighted / total * kSampleRate / (2.0 * static_cast<double>(p.size()));
}

TEST(GobletDrum, TekAndKaShareTheHeadsModes) {
  const std::vector<double> tek = goblet_mode_freqs(Voice::kTek, 1.0);
  const std::vector<double> ka = goblet_mode_freqs(Voice::kKa, 1.0);
  ASSERT_GE(tek.size(), 20u);
  for (double f : tek) {
    const auto near = std::min_element(ka.begin(), ka.end(), [&](double a, double b) {
      return std::abs(a - f) < std::abs(b - f);
    });
    // The tolerance is relative: a tek mode at 200 Hz needs a ka mode less than 6 Hz away.
    EXPECT_LT(std::abs(*near - f) / f, 0.03) << f << " Hz";
  }
}

TEST(GobletDrum, DoumIsStrongestInTheBodysBand) {
  Rng rng(7);
  const std::vector<float> doum = goblet_stroke(Voice::kDoum, 0.85, 1.0, rng);
  const double f = strongest_frequency(doum, 40, 3000);
  EXPECT_GE(f, 70.0);
  EXPECT_LE(f, 130.0);
}

TEST(GobletDrum, DoumRingsOutWithinItsT60) {
  Rng rng(7);
  const std::vector<float> doum = goblet_stroke(Voice::kDoum, 1.0, 1.0, rng);
  float peak = 0;
  for (float s : doum) peak = std::max(peak, std::abs(s));
  // 60 dB under the peak by 0.8 s after the onset, and still decaying, not cut.
  float late = 0;
  for (std::size_t i = static_cast<std::size_t>(0.8 * kSampleRate); i < doum.size(); ++i) {
    late = std::max(late, std::abs(doum[i]));
  }
  EXPECT_LT(late, peak * 1e-3f);
  // The last sample must be 80 dB under the peak, so the stroke can end there without an audible
  // step.
  EXPECT_LT(std::abs(doum.back()), peak * 1e-4f);
}

struct ForceCase {
  const char* name;
  Voice voice;
  FrameKind frame;  // kNone: the goblet drum
};

class HarderStrokes : public testing::TestWithParam<ForceCase> {};

TEST_P(HarderStrokes, AreBrighterNotOnlyLouder) {
  const ForceCase& c = GetParam();
  auto stroke = [&](double velocity) {
    // Seeding anew in each call gives the soft and the hard stroke the same random sequence,
    // leaving velocity as the only difference.
    Rng rng(3);
    return c.frame == FrameKind::kNone ? goblet_stroke(c.voice, velocity, 1.0, rng)
                                       : frame_stroke(c.voice, velocity, c.frame, rng);
  };
  // The centroid is a ratio, so plain gain cancels out; only a shift of energy to higher
  // frequencies can raise it by 15%.
  EXPECT_GT(centroid(stroke(1.0)), 1.15 * centroid(stroke(0.3)));
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, HarderStrokes,
    testing::Values(ForceCase{"doum", Voice::kDoum, FrameKind::kNone},
                    ForceCase{"tek", Voice::kTek, FrameKind::kNone},
                    ForceCase{"riq_bass", Voice::kFrameBass, FrameKind::kRiq},
                    ForceCase{"riq_slap", Voice::kFrameSlap, FrameKind::kRiq},
                    ForceCase{"daf_bass", Voice::kFrameBass, FrameKind::kDaf},
                    ForceCase{"bendir_bass", Voice::kFrameBass, FrameKind::kBendir},
                    ForceCase{"bendir_slap", Voice::kFrameSlap, FrameKind::kBendir}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rp::synth
