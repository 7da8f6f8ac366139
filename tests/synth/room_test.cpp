#include "synth/room.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "synth/filters.h"
#include "synth/rhythm_types.h"

namespace rp::synth {
namespace {

constexpr std::size_t kMs = kSampleRate / 1000;

std::vector<float> room_impulse_response() {
  std::vector<float> impulse(kSampleRate / 10, 0.0f);
  impulse[0] = 1.0f;
  return in_room(impulse);
}

double energy(const std::vector<float>& x, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < std::min(to, x.size()); ++i) sum += double{x[i]} * x[i];
  return sum;
}

// Schroeder backward integral of one band, a line fitted from -5 to -25 dB.
double band_t60(const std::vector<float>& ir, double centre) {
  Bandpass band(centre, std::numbers::sqrt2);  // about an octave wide
  std::vector<double> filtered(ir.size());
  for (std::size_t i = 0; i < ir.size(); ++i) filtered[i] = band(ir[i]);
  std::vector<double> curve(ir.size());
  double tail = 0;
  for (std::size_t i = ir.size(); i-- > 0;) curve[i] = tail += filtered[i] * filtered[i];
  double n = 0, st = 0, sd = 0, stt = 0, std_ = 0;
  for (std::size_t i = 0; i < curve.size(); ++i) {
    const double d = 10.0 * std::log10(curve[i] / curve[0]);
    if (d > -5.0 || d < -25.0) continue;
    const double t = static_cast<double>(i) / kSampleRate;
    n += 1, st += t, sd += d, stt += t * t, std_ += t * d;
  }
  const double slope = (n * std_ - st * sd) / (n * stt - st * st);
  return -60.0 / slope;
}

TEST(Room, DirectSoundStandsTenDecibelsOverEverythingTheRoomAdds) {
  const std::vector<float> ir = room_impulse_response();
  // The reflections arrive from 2.9 ms on; the softened direct sound is over by then.
  const double direct = energy(ir, 0, 2 * kMs);
  const double room = energy(ir, 2 * kMs, ir.size());
  EXPECT_GE(10.0 * std::log10(direct / room), 10.0);
}

struct BandCase {
  const char* name;
  double centre_hz;
};

class RoomBand : public testing::TestWithParam<BandCase> {};

TEST_P(RoomBand, TailDiesWithinFourTenthsOfASecond) {
  const double t60 = band_t60(room_impulse_response(), GetParam().centre_hz);
  EXPECT_GT(t60, 0.05);
  EXPECT_LE(t60, 0.4);
}

INSTANTIATE_TEST_SUITE_P(Octaves, RoomBand,
                         testing::Values(BandCase{"at_500_hz", 500}, BandCase{"at_1_khz", 1000},
                                         BandCase{"at_2_khz", 2000}),
                         [](const auto& info) { return std::string(info.param.name); });

// Averaged short spectra of the tail, 200 Hz-8 kHz: the number of bins that
// stand 12 dB over the median of the 500 Hz around them. Parallel combs
// leave such peaks at their common resonances.
int tail_peaks(const std::vector<float>& ir) {
  constexpr std::size_t kFft = 2048, kHop = 512;
  const double bin_hz = static_cast<double>(kSampleRate) / kFft;
  const auto span = static_cast<std::size_t>(250.0 / bin_hz);
  const auto last = static_cast<std::size_t>(8000 / bin_hz) + span;
  std::vector<std::complex<double>> twiddle(kFft);
  std::vector<double> window(kFft);
  for (std::size_t i = 0; i < kFft; ++i) {
    twiddle[i] = std::polar(1.0, -2.0 * std::numbers::pi * i / kFft);
    window[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kFft);
  }
  std::vector<double> power(last + 1, 0.0);
  for (std::size_t start = 30 * kMs; start + kFft <= ir.size(); start += kHop) {
    for (std::size_t k = 1; k <= last; ++k) {
      std::complex<double> sum = 0;
      for (std::size_t i = 0; i < kFft; ++i)
        sum += window[i] * ir[start + i] * twiddle[k * i % kFft];
      power[k] += std::norm(sum);
    }
  }
  int peaks = 0;
  // The lowest bins look at a window that starts at bin 0.
  const std::size_t first = std::max(static_cast<std::size_t>(200 / bin_hz), span);
  for (std::size_t k = first; k < static_cast<std::size_t>(8000 / bin_hz); ++k) {
    std::vector<double> around(power.begin() + static_cast<std::ptrdiff_t>(k - span),
                               power.begin() + static_cast<std::ptrdiff_t>(k + span + 1));
    std::nth_element(around.begin(), around.begin() + static_cast<std::ptrdiff_t>(span),
                     around.end());
    if (power[k] > around[span] * std::pow(10.0, 1.2)) ++peaks;
  }
  return peaks;
}

TEST(Room, TailHasASmoothSpectrum) { EXPECT_EQ(tail_peaks(room_impulse_response()), 0); }

TEST(Room, ASingleCombsPeaksAreFound) {
  // The check itself: a comb of 7 ms ringing for half a second fails it.
  std::vector<float> comb(kSampleRate, 0.0f);
  comb[0] = 1.0f;
  const std::size_t delay = 7 * kMs;
  for (std::size_t i = delay; i < comb.size(); ++i) comb[i] += 0.93f * comb[i - delay];
  EXPECT_GT(tail_peaks(comb), 10);
}

TEST(Room, OnARingTheTailOfTheEndRingsOnAtTheStart) {
  std::vector<float> ring(kSampleRate / 2, 0.0f);
  ring[ring.size() - 10] = 1.0f;
  add_room_ring(ring);
  EXPECT_GT(energy(ring, 0, 50 * kMs), 0.0);
  EXPECT_GT(energy(ring, 0, 50 * kMs), 1e-3 * energy(ring, 0, ring.size()));
}

}  // namespace
}  // namespace rp::synth
