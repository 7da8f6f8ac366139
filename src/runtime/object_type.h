#pragma once

#include <array>
#include <functional>
#include <string>

#include "ports/ads.h"
#include "ports/http_client.h"

namespace rp {

struct Instance;

inline constexpr int kTimerSlots = 12;

using Handler = std::function<void(Instance&)>;
using HttpReplyHandler = std::function<void(Instance&, const HttpReply&)>;
using AdEventHandler = std::function<void(Instance&, const AdRecord&)>;

// An object type is a bundle of handlers; an empty handler means the type has
// none of that kind. Handlers reach the world and the app's services through
// what they captured when the type was made.
struct ObjectType {
  std::string name;
  std::string image;  // the image instances start with; empty: none
  double depth = 0;   // the depth instances start with
  // What an instance shows depends only on its position, image, alpha and
  // scale (its draw handler, if any, draws the same each time). Such
  // instances can be drawn once into a backdrop; their draw handlers still
  // run every frame.
  bool steady_look = false;
  // While an instance of a modal type lives (a sheet over the screen), the
  // pointer reaches only instances at its depth or above it (depth no
  // larger): what lies under it sees no press, release, enter, leave or hold.
  bool modal = false;
  Handler on_create;
  Handler on_step;  // every frame
  // Every frame, after every instance's on_step and before drawing: for what
  // must see the frame's outcome (what the other handlers changed).
  Handler on_end_step;
  Handler on_draw;  // when present, the instance shows only what it draws
  Handler on_press;
  Handler on_release;
  Handler on_enter;
  Handler on_leave;
  Handler on_any_press;
  Handler on_held_anywhere;
  std::array<Handler, kTimerSlots> on_timer;
  HttpReplyHandler on_http_reply;
  Handler on_dialog_closed;
  AdEventHandler on_ad_event;
};

}  // namespace rp
