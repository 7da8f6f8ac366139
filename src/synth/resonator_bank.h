#pragma once

#include <cstddef>
#include <vector>

namespace rp::synth {

// One damped resonance: a mode of a head, a plate or the air in a body.
struct Resonance {
  double freq;       // Hz
  double t60;        // seconds to fall by 60 dB
  double gain;       // response to a unit force
  double glide = 0;  // share of the bank's pitch glide this mode follows
  double phase = 0;  // radians; where the listener sits against the mode's lobes
};

// Pitch bend of every mode while the struck head is stretched: a factor
// 1 + depth * exp(-t / tau) on each gliding frequency.
struct Glide {
  double depth = 0;
  double tau = 0.03;
};

// A bank of damped resonators driven by one force signal, each a complex
// one-pole; the imaginary parts summed are the sound. Runs in blocks so the
// frequencies can glide and modes that have died away drop out.
class ResonatorBank {
 public:
  ResonatorBank(const std::vector<Resonance>& modes, Glide glide);

  // Adds the bank's response to `force` (the rest of `out` hears the free
  // ringing) into `out`, from sample 0.
  void render(const std::vector<float>& force, std::vector<float>& out);

  // Seconds after the last force until every mode is 90 dB down.
  double ring_seconds() const;

 private:
  // Returns whether the frequencies still glide.
  bool set_rotations(double t);

  std::vector<Resonance> modes_;
  Glide glide_;
  std::size_t padded_ = 0;
  std::vector<float> re_, im_, rot_re_, rot_im_, drive_re_, drive_im_;
  std::vector<double> radius_;
};

}  // namespace rp::synth
