#pragma once

#include "app/game.h"
#include "runtime/type_registry.h"

namespace rp {

// The region buttons, the start, exit and blue buttons, and view panning.
void register_navigation_types(TypeRegistry& types, Game& game);

}  // namespace rp
