#pragma once

#include <optional>
#include <string>

#include "ports/media_action.h"

namespace rp {

// The on-screen control that a media action stands for, as the type name of
// the instance it taps: play is a press on the pad of the loop played last,
// pause and stop are the stop button (a loop here starts from its beginning,
// so there is no pause to resume). `last_pad` is the type of the pad that
// started a loop last, empty before any did; then play is nothing.
std::optional<std::string> control_for(MediaAction action, const std::string& last_pad);

}  // namespace rp
