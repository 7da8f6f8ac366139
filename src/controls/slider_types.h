#pragma once

#include "app/game.h"
#include "runtime/type_registry.h"

namespace rp {

// The tempo and volume tracks and knobs.
void register_slider_types(TypeRegistry& types, Game& game);

}  // namespace rp
