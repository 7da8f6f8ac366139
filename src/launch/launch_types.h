#pragma once

#include "context/handler_context.h"
#include "runtime/type_registry.h"

namespace rp {

// The launch initialiser, the fade overlay and the availability gate.
void register_launch_types(TypeRegistry& types, HandlerContext& context);

// The text the gate shows when the app may not run.
inline constexpr const char* kUpdatingMessage = "التطبيق قيد التحديث, حاول في وقت اخر";

}  // namespace rp
