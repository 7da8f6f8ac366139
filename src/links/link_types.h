#pragma once

#include "app/game.h"
#include "runtime/type_registry.h"

namespace rp {

// One link-button behaviour, one object type per row of the link table.
void register_link_types(TypeRegistry& types, Game& game);

}  // namespace rp
