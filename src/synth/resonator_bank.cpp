/*
 * Simulates damped modes as complex numbers that turn and shrink a little with each sample, are
 * pushed by the force, and sound as the sum of their imaginary parts. The constructor sorts the
 * modes and fills arrays in groups of eight; rendering refreshes the rotations block by block
 * while the pitch glides and drops groups from the quiet end. The state outlives a render, so a
 * second call continues from what still rings but starts the glide afresh.
 */
#include "synth/resonator_bank.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "synth/rhythm_types.h"

namespace rp::synth {
namespace {

constexpr std::size_t kLanes = 8;
constexpr std::size_t kBlock = 32;
// The natural log of 1000, the amplitude ratio of 60 dB.
constexpr double kLn1000 = 6.907755278982137;

}  // namespace

ResonatorBank::ResonatorBank(const std::vector<Resonance>& modes, Glide glide)
    : modes_(modes), glide_(glide) {
  // Longest-ringing first, so the tail of the bank is a shrinking prefix.
  std::sort(modes_.begin(), modes_.end(),
            [](const Resonance& a, const Resonance& b) { return a.t60 > b.t60; });
  std::erase_if(modes_, [](const Resonance& m) { return m.freq >= 0.45 * kSampleRate; });
  // Rounded up to whole groups: 13 modes take 16 places. The spare places have zero drive and
  // rotation, so they stay silent.
  padded_ = (modes_.size() + kLanes - 1) / kLanes * kLanes;
  re_.assign(padded_, 0.0f);
  im_.assign(padded_, 0.0f);
  rot_re_.assign(padded_, 0.0f);
  rot_im_.assign(padded_, 0.0f);
  drive_re_.assign(padded_, 0.0f);
  drive_im_.assign(padded_, 0.0f);
  radius_.assign(padded_, 0.0);
  for (std::size_t m = 0; m < modes_.size(); ++m) {
    // The decay per sample: after t60 seconds of them the amplitude is down to 1/1000. A t60 must
    // be above zero.
    radius_[m] = std::exp(-kLn1000 / (modes_[m].t60 * kSampleRate));
    drive_re_[m] = static_cast<float>(modes_[m].gain * std::cos(modes_[m].phase));
    drive_im_[m] = static_cast<float>(modes_[m].gain * std::sin(modes_[m].phase));
  }
}

double ResonatorBank::ring_seconds() const {
  // The sort puts the longest decay in front; 1.5 times its 60 dB is 90 dB.
  return modes_.empty() ? 0.0 : modes_.front().t60 * 1.5;
}

bool ResonatorBank::set_rotations(double t) {
  const double bend = glide_.depth * std::exp(-t / glide_.tau);
  for (std::size_t m = 0; m < modes_.size(); ++m) {
    const double f = modes_[m].freq * (1.0 + bend * modes_[m].glide);
    const double w = 2.0 * std::numbers::pi * f / kSampleRate;
    rot_re_[m] = static_cast<float>(radius_[m] * std::cos(w));
    rot_im_[m] = static_cast<float>(radius_[m] * std::sin(w));
  }
  // Once false, the caller keeps the last rotations for the rest of the render.
  return std::abs(bend) > 1e-6;
}

void ResonatorBank::render(const std::vector<float>& force, std::vector<float>& out) {
  std::size_t active = padded_;
  bool gliding = true;
  for (std::size_t start = 0; start < out.size() && active > 0; start += kBlock) {
    // Taken at the middle of the block, so the constant pitch within it averages the glide. The
    // first block always comes here, which is what fills the rotations.
    if (gliding) gliding = set_rotations((static_cast<double>(start) + 0.5 * kBlock) / kSampleRate);
    const std::size_t end = std::min(out.size(), start + kBlock);
    for (std::size_t i = start; i < end; ++i) {
      const float x = i < force.size() ? force[i] : 0.0f;
      float lanes[kLanes] = {};
      for (std::size_t m = 0; m < active; m += kLanes) {
        for (std::size_t l = 0; l < kLanes; ++l) {
          const std::size_t k = m + l;
          // Both parts are computed before either is stored, since each needs the old values of
          // both.
          const float re = re_[k] * rot_re_[k] - im_[k] * rot_im_[k] + drive_re_[k] * x;
          const float im = re_[k] * rot_im_[k] + im_[k] * rot_re_[k] + drive_im_[k] * x;
          re_[k] = re;
          im_[k] = im;
          lanes[l] += im;
        }
      }
      float sum = 0;
      for (float v : lanes) sum += v;
      out[i] += sum;
    }
    // Once the force is over, a group of modes whose envelopes have all gone
    // 100 dB under the loudest stops being computed.
    if (end < force.size()) continue;
    float loudest = 0;
    for (std::size_t k = 0; k < active; ++k) {
      loudest = std::max(loudest, re_[k] * re_[k] + im_[k] * im_[k]);
    }
    while (active > 0) {
      float group = 0;
      for (std::size_t k = active - kLanes; k < active; ++k) {
        group = std::max(group, re_[k] * re_[k] + im_[k] * im_[k]);
      }
      // These are squared magnitudes, so 1e-10 means 100 dB. When even the loudest is below 1e-12
      // in amplitude, all groups go and the render ends early.
      if (group > loudest * 1e-10f && loudest > 1e-24f) break;
      // Cleared so that a later render does not pick up a stale remainder.
      for (std::size_t k = active - kLanes; k < active; ++k) re_[k] = im_[k] = 0.0f;
      active -= kLanes;
    }
  }
}

}  // namespace rp::synth
