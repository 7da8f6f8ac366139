#pragma once

#include "practice/practice_settings.h"

namespace rp {

// The tempo the trainer plays after `cycles` whole cycles of the loop: FROM,
// then STEP higher every EVERY cycles, holding at TO.
int trainer_bpm(const TrainerSettings& trainer, long cycles);

// Whether the trainer has reached TO (and holds there) after `cycles`.
bool trainer_holds(const TrainerSettings& trainer, long cycles);

}  // namespace rp
