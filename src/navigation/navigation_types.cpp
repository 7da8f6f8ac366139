/*
 * Defines the buttons that move between screens, the exit and advert buttons, and the drag that
 * scrolls a view. Handlers act through the shared context: they change the world's screen or view,
 * play or stop sounds and count advert ticks. The context must therefore outlive the registered
 * types.
 */
#include "navigation/navigation_types.h"

#include <algorithm>

#include "ads/advert_tick.h"
#include "context/highlight.h"
#include "context/markers.h"
#include "context/screens.h"
#include "navigation/region_buttons.h"

namespace rp {

namespace {

ObjectType region_button(HandlerContext& context, const RegionButton& button) {
  ObjectType type{.name = button.type, .image = button.image, .steady_look = true};
  const std::string screen = button.screen;
  const std::vector<RegionStep> steps = button.steps;
  // The steps run in the order of the button's row, which matters: "sharqy_2_bl" asks for its new
  // screen before the markers are removed, while the others remove them first. The handler owns
  // copies of the screen name and steps.
  type.on_press = [&context, screen, steps](Instance&) {
    for (const RegionStep step : steps) {
      switch (step) {
        case RegionStep::kRemoveMarkers:
          remove_all_markers(context.world);
          break;
        case RegionStep::kGoToScreen:
          context.world.goto_screen(screen);
          break;
        case RegionStep::kAdvertTick:
          advert_tick(context);
          break;
      }
    }
  };
  return type;
}

// Invisible: its image gives only the area that reacts.
ObjectType start_button(HandlerContext& context) {
  ObjectType type{.name = "go_app", .image = "go_app_area", .steady_look = true};
  type.on_release = [&context](Instance&) {
    context.services.mixer->play(context.click_sound(), false, 1);
    context.world.goto_screen(kRhythmScreens.front());
  };
  type.on_draw = [&context](Instance&) { context.world.set_fps(60); };
  return type;
}

ObjectType exit_button(HandlerContext& context) {
  ObjectType type{.name = "exittttt", .image = "ext_b"};
  add_highlight(type, context.world, "ext_b", "ext_r", [&context](Instance& self) {
    // Sounds are stopped before the app is told to end. The last call restores the normal image,
    // so this handler relies on end_app returning.
    context.services.mixer->stop_all();
    context.world.end_app();
    context.world.set_image(self, "ext_b");
  });
  return type;
}

ObjectType blue_button(HandlerContext& context) {
  ObjectType type{.name = "blu_obj", .image = "blo_sprt"};
  add_highlight(type, context.world, "blo_sprt", "red_sprt",
                [&context](Instance&) { advert_tick(context); });
  return type;
}

// Drag anywhere to scroll the view vertically: the content point grabbed at
// the press stays under the finger, within the screen's bounds.
ObjectType view_pan(HandlerContext& context) {
  ObjectType type{.name = "obj_pan_single"};
  World& world = context.world;
  type.on_create = [](Instance& self) { self.num["drag_y"] = 0; };
  type.on_held_anywhere = [&world](Instance& self) {
    // The grabbed point is stored in screen coordinates, which include the view's scroll. On this
    // first frame the offset below works out to the current view_y, so the view does not jump.
    if (world.pointer().went_down) self.num["drag_y"] = world.pointer_y();
    // Subtracting view_y gives the finger's place within the view. Grabbed at 300 with view_y 100,
    // then moved to pointer_y 250, the finger is 150 down the view and the new offset is 300 - 150
    // = 150.
    double offset = self.num["drag_y"] - (world.pointer_y() - world.view_y());
    // The lower bound is applied last, so a screen shorter than its view, whose upper bound is
    // negative, stays at 0.
    offset = std::max(0.0, std::min(offset, world.screen_height() - world.view_height()));
    world.set_view_y(offset);
  };
  return type;
}

}  // namespace

void register_navigation_types(TypeRegistry& types, HandlerContext& context) {
  for (const RegionButton& button : region_buttons()) types.add(region_button(context, button));
  types.add(start_button(context));
  types.add(exit_button(context));
  types.add(blue_button(context));
  types.add(view_pan(context));
}

}  // namespace rp
