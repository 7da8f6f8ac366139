/*
 * Lays the beat lengths of a bar end to end over the cycle's bars and divides each start by the
 * cycle's length in meter units.
 */
#include "synth/practice_beats.h"

#include <cmath>

namespace rp::synth {
namespace {

// Beat lengths of one bar, in units of the meter.
std::vector<double> bar_beats(const BaseRhythm& base) {
  const Meter& meter = base.meter;
  if (!base.grouping.empty()) return {base.grouping.begin(), base.grouping.end()};
  const bool compound = meter.unit == 8 && meter.beats % 3 == 0 && meter.beats > 3;
  // Counted in meter units: 6/8 has two beats of 3, 4/4 four beats of 1.
  const double beat = compound ? 3.0 : meter.unit / 4.0;
  const auto count = static_cast<std::size_t>(std::ceil(meter.beats / beat));
  return std::vector<double>(count, beat);
}

}  // namespace

std::vector<double> cycle_beats(const BaseRhythm& base) {
  const std::vector<double> bar = bar_beats(base);
  const double units = static_cast<double>(base.meter.beats) * base.bars;
  std::vector<double> out;
  double at = 0;
  for (int b = 0; b < base.bars; ++b) {
    for (double length : bar) {
      // One bar of 9/8 grouped 2+2+2+3 gives 0, 2/9, 4/9 and 6/9.
      out.push_back(at / units);
      at += length;
    }
  }
  return out;
}

}  // namespace rp::synth
