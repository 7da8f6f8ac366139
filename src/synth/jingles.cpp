#include "synth/jingles.h"

#include <algorithm>
#include <cmath>

#include "synth/resonator_bank.h"
#include "synth/rhythm_types.h"

namespace rp::synth {

void add_jingles(std::vector<float>& out, const JingleSet& jingles, double energy, double level,
                 Rng& rng) {
  std::vector<Resonance> plates;
  for (int p = 0; p < jingles.pairs; ++p) {
    const double tuning = 1.0 + jingles.detune * rng.symmetric();
    for (double f : jingles.partials) {
      const double freq = f * tuning * (1.0 + 0.002 * rng.symmetric());
      plates.push_back({freq, jingles.t60 * (0.8 + 0.4 * rng.uniform()),
                        (0.4 + 0.6 * rng.uniform()) * 0.05, 0.0});
    }
  }
  // Collisions: their rate follows the energy still in the frame, and each
  // adds to a sound level that dies within a millisecond (the click of metal
  // on metal); the noise it gates drives the plates.
  const double settle = std::exp(-6.9 / (0.05 * kSampleRate));
  const double click = std::exp(-6.9 / (0.0012 * kSampleRate));
  const double chance = 0.1 * std::sqrt(energy) * jingles.pairs / 5.0;
  std::vector<float> force(static_cast<std::size_t>(0.2 * kSampleRate), 0.0f);
  energy = std::max(energy, 1e-3);
  double shake = energy, sound = 0;
  for (float& f : force) {
    if (rng.uniform() < chance * shake / energy)
      sound += 0.35 * shake * (0.3 + 0.7 * rng.uniform());
    sound *= click;
    shake *= settle;
    f = static_cast<float>(level * sound * rng.symmetric());
  }
  ResonatorBank bank(plates, {});
  bank.render(force, out);
}

}  // namespace rp::synth
