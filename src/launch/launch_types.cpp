#include "launch/launch_types.h"

#include "launch/availability_gate.h"
#include "runtime/number.h"

namespace rp {

namespace {

ObjectType launch_initialiser(Game& game) {
  ObjectType type{.name = "logo_objjj", .image = "logo", .steady_look = true};
  type.on_create = [&game](Instance&) {
    game.state.music = 0.5;
    game.services.device->power_saving_off();
    game.services.ads->init();
    game.services.ads->load_interstitial();
    game.state.adverts = 2;
  };
  return type;
}

// Brings its screen up from black over ten frames, then removes itself.
ObjectType fade_overlay(Game& game) {
  ObjectType type{.name = "black_fade_in_o", .image = "spr_black"};
  World& world = game.world;
  type.on_create = [&world](Instance& self) {
    self.depth = -5555555555555.0;
    self.x = 0;
    self.y = 0;
    self.xscale = 100;
    self.yscale = 100;
    self.alpha = 1;
    world.set_timer(self, 0, 1);
  };
  type.on_timer[0] = [&world](Instance& self) {
    world.set_timer(self, 0, 1);
    if (at_most(self.alpha, 0)) {
      world.destroy(self);
      return;
    }
    self.alpha -= 0.1;
  };
  return type;
}

}  // namespace

void register_launch_types(TypeRegistry& types, Game& game) {
  types.add(launch_initialiser(game));
  types.add(fade_overlay(game));
  types.add(availability_gate(game));
}

}  // namespace rp
