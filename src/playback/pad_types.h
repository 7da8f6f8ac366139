#pragma once

#include "context/handler_context.h"
#include "playback/readout.h"
#include "runtime/type_registry.h"

namespace rp {

// One pad type per catalogue row, all with the same behaviour, plus the
// marker, the stop button and the readout strip, which shows what `readout`
// follows of the loop the pads start; a press on the strip runs `on_strip_press`.
void register_playback_types(TypeRegistry& types, HandlerContext& context, Readout& readout,
                             Handler on_strip_press);

inline constexpr double kLabelRise = 18;  // label top above the pad's origin
inline constexpr const char* kStopButtonType = "stoop";

}  // namespace rp
