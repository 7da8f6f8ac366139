#pragma once

#include "context/handler_context.h"
#include "playback/readout.h"
#include "runtime/object_type.h"

namespace rp {

inline constexpr const char* kReadoutStripType = "rhythm_readout";

// The strip on each rhythm screen that shows what plays: the rhythm's names,
// meter and BPM, and one cycle of its strokes with the step that sounds now.
// It stands at its placement's origin, the top-left corner of its panel; a
// press on it runs `on_press` (the practice sheet opens).
ObjectType readout_strip(HandlerContext& context, Readout& readout, Handler on_press);

}  // namespace rp
