#pragma once

#include "app/game.h"
#include "runtime/type_registry.h"

namespace rp {

// One pad type per catalogue row, all with the same behaviour, plus the
// marker and the stop button.
void register_playback_types(TypeRegistry& types, Game& game);

inline constexpr double kLabelRise = 18;  // label top above the pad's origin

}  // namespace rp
