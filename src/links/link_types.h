#pragma once

#include "context/handler_context.h"
#include "runtime/type_registry.h"

namespace rp {

// One link-button behaviour, one object type per row of the link table.
void register_link_types(TypeRegistry& types, HandlerContext& context);

}  // namespace rp
