#pragma once

#include <string>

#include "runtime/object_type.h"
#include "runtime/world.h"

namespace rp {

// A button that lights under the finger: `lit` on press or when the pointer
// comes onto it, `normal` when it leaves or in any frame in which the button
// is neither held nor released; `action` runs on a release over it.
void add_highlight(ObjectType& type, World& world, const std::string& normal,
                   const std::string& lit, Handler action);

}  // namespace rp
