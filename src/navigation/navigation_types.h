#pragma once

#include "context/handler_context.h"
#include "runtime/type_registry.h"

namespace rp {

// The region buttons, the start, exit and blue buttons, and view panning.
void register_navigation_types(TypeRegistry& types, HandlerContext& context);

}  // namespace rp
