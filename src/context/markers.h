#pragma once

#include "runtime/world.h"

namespace rp {

inline constexpr const char* kMarkerType = "cercle_red1";

// Destroys every marker that exists.
inline void remove_all_markers(World& world) { world.destroy_all(kMarkerType); }

}  // namespace rp
