/*
 * Defines the object types that prepare the launch and registers them together with the
 * availability gate. The handlers keep references to the context and its world, so both must
 * outlive the registered types.
 */
#include "launch/launch_types.h"

#include "launch/availability_gate.h"
#include "runtime/number.h"

namespace rp {

namespace {

ObjectType launch_initialiser(HandlerContext& context) {
  ObjectType type{.name = "logo_objjj", .image = "logo", .steady_look = true};
  type.on_create = [&context](Instance&) {
    context.state.music = 0.5;
    context.services.device->power_saving_off();
    context.services.ads->init();
    context.services.ads->load_interstitial();
    context.state.adverts = 2;
  };
  return type;
}

// Brings its screen up from black over ten frames, then removes itself.
ObjectType fade_overlay(HandlerContext& context) {
  ObjectType type{.name = "black_fade_in_o", .image = "spr_black"};
  World& world = context.world;
  type.on_create = [&world](Instance& self) {
    self.depth = -5555555555555.0;
    self.x = 0;
    self.y = 0;
    self.xscale = 100;
    self.yscale = 100;
    self.alpha = 1;
    world.set_timer(self, 0, 1);
  };
  // Each run re-arms the timer for the next frame, which keeps the fade going. Alpha falls 1, 0.9,
  // 0.8 and so on; since 0.1 has no exact binary form, the end is tested as a bound and not as
  // equality with 0.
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

void register_launch_types(TypeRegistry& types, HandlerContext& context) {
  types.add(launch_initialiser(context));
  types.add(fade_overlay(context));
  types.add(availability_gate(context));
}

}  // namespace rp
