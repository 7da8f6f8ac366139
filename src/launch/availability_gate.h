#pragma once

#include "context/handler_context.h"
#include "runtime/object_type.h"

namespace rp {

inline constexpr const char* kCheckFile = "check_.ini";
inline constexpr const char* kFlagPath = "/quembri/serveronoff/test.txt";
inline constexpr double kCheckWindowDays = 30;
inline constexpr int kDecisionFrames = 180;
inline constexpr double kNoStoredDay = 1000;

// `server_check`: asks the maker's server whether the app may run, unless a
// positive answer came within the check window, and decides after 180 frames.
ObjectType availability_gate(HandlerContext& context);

}  // namespace rp
