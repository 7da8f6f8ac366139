#pragma once

#include "context/handler_context.h"
#include "runtime/type_registry.h"

namespace rp {

// The tempo and volume tracks and knobs.
void register_slider_types(TypeRegistry& types, HandlerContext& context);

}  // namespace rp
