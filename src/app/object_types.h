#pragma once

#include "app/game.h"
#include "runtime/type_registry.h"

namespace rp {

// Every object type of the app, registered into `types`. Handlers capture
// `game`, which must outlive the registry's use.
void register_all_types(TypeRegistry& types, Game& game);

}  // namespace rp
