#pragma once

#include "context/handler_context.h"

namespace rp {

inline constexpr double kAdvertThreshold = 10;

// Counts one click towards adverts; at the threshold shows a loaded
// interstitial, or asks for one to load, and starts counting again.
void advert_tick(HandlerContext& context);

}  // namespace rp
