#pragma once

#include <vector>

#include "ports/pointer.h"

namespace rp {

// The page's pointer events (touch, mouse or pen; the first pointer only)
// since the last call, in view pixels.
std::vector<PointerEvent> take_page_pointer();

}  // namespace rp
