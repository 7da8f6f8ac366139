#include "navigation/navigation_types.h"

#include <algorithm>

#include "ads/advert_tick.h"
#include "navigation/highlight.h"
#include "navigation/region_buttons.h"
#include "playback/markers.h"

namespace rp {

namespace {

ObjectType region_button(Game& game, const RegionButton& button) {
  ObjectType type{.name = button.type, .image = button.image, .steady_look = true};
  const std::string screen = button.screen;
  const std::vector<RegionStep> steps = button.steps;
  type.on_press = [&game, screen, steps](Instance&) {
    for (const RegionStep step : steps) {
      switch (step) {
        case RegionStep::kRemoveMarkers:
          remove_all_markers(game.world);
          break;
        case RegionStep::kGoToScreen:
          game.world.goto_screen(screen);
          break;
        case RegionStep::kAdvertTick:
          advert_tick(game);
          break;
      }
    }
  };
  return type;
}

// Invisible: its image gives only the area that reacts.
ObjectType start_button(Game& game) {
  ObjectType type{.name = "go_app", .image = "go_app_area", .steady_look = true};
  type.on_release = [&game](Instance&) {
    game.services.mixer->play(game.click_sound(), false, 1);
    game.world.goto_screen("room_1_sharqy_1");
  };
  type.on_draw = [&game](Instance&) { game.world.set_fps(60); };
  return type;
}

ObjectType exit_button(Game& game) {
  ObjectType type{.name = "exittttt", .image = "ext_b"};
  add_highlight(type, game.world, "ext_b", "ext_r", [&game](Instance& self) {
    game.services.mixer->stop_all();
    game.world.end_app();
    game.world.set_image(self, "ext_b");
  });
  return type;
}

ObjectType blue_button(Game& game) {
  ObjectType type{.name = "blu_obj", .image = "blo_sprt"};
  add_highlight(type, game.world, "blo_sprt", "red_sprt",
                [&game](Instance&) { advert_tick(game); });
  return type;
}

// Drag anywhere to scroll the view vertically: the content point grabbed at
// the press stays under the finger, within the screen's bounds.
ObjectType view_pan(Game& game) {
  ObjectType type{.name = "obj_pan_single"};
  World& world = game.world;
  type.on_create = [](Instance& self) { self.num["drag_y"] = 0; };
  type.on_held_anywhere = [&world](Instance& self) {
    if (world.pointer().went_down) self.num["drag_y"] = world.pointer_y();
    double offset = self.num["drag_y"] - (world.pointer_y() - world.view_y());
    offset = std::max(0.0, std::min(offset, world.screen_height() - world.view_height()));
    world.set_view_y(offset);
  };
  return type;
}

}  // namespace

void register_navigation_types(TypeRegistry& types, Game& game) {
  for (const RegionButton& button : region_buttons()) types.add(region_button(game, button));
  types.add(start_button(game));
  types.add(exit_button(game));
  types.add(blue_button(game));
  types.add(view_pan(game));
}

}  // namespace rp
