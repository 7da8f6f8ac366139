#pragma once

#include "app/game.h"

namespace rp {

inline constexpr double kAdvertThreshold = 10;

// Counts one click towards adverts; at the threshold shows a loaded
// interstitial, or asks for one to load, and starts counting again.
void advert_tick(Game& game);

}  // namespace rp
