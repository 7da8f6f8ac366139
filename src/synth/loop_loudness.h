#pragma once

#include <vector>

namespace rp::synth {

// Integrated loudness (ITU-R BS.1770, EBU R128 gating) of a loop as it
// plays, over a minute of repeats: its K-weighted energy is summed once
// around the ring, so each 400 ms block, wherever it falls, costs two
// look-ups. Agrees with libebur128 metering the repeats, at a small part of
// the cost; levelling meters each of its tries with it.
class LoopLoudness {
 public:
  double lufs(const std::vector<float>& ring);

 private:
  std::vector<double> energy_;  // energy_[i]: K-weighted energy of samples 0 .. i-1
};

}  // namespace rp::synth
