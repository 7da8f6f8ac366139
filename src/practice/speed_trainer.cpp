/*
 * Works out the tempo the speed trainer has reached after a number of loop cycles.
 */
#include "practice/speed_trainer.h"

#include <algorithm>

namespace rp {

int trainer_bpm(const TrainerSettings& t, long cycles) {
  // Whole division: 80:120:4:2 gives 80 at cycle 1, 84 at 2 and 120 from 20 on.
  const long raises = std::max(0L, cycles) / std::max(1, t.every);
  const long bpm = t.from + raises * static_cast<long>(t.step);
  return static_cast<int>(std::min<long>(bpm, t.to));
}

bool trainer_holds(const TrainerSettings& t, long cycles) { return trainer_bpm(t, cycles) >= t.to; }

}  // namespace rp
