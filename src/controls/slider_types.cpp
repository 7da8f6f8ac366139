/*
 * Builds the tracks and knobs of the tempo and volume sliders and adds them to the registry. A
 * press on a track or on its knob sets the same grab field in the shared state, and the knob's
 * step handler reads that field to follow the pointer. The step also turns the knob's x into a
 * rate or gain, kept in the shared state for the mixer. The handlers hold references to the
 * context and its state, which must outlive them.
 */
#include "controls/slider_types.h"

#include <cmath>

#include "controls/slider_mapping.h"
#include "runtime/number.h"

namespace rp {

namespace {

constexpr const char* kKnob = "spr_slider";
constexpr const char* kKnobGrabbed = "spr_slider_red";

// The shared state keeps the sound index as a double, so it is rounded to the nearest whole number
// here.
int sound_of(double snd) { return static_cast<int>(std::lround(snd)); }

// A track grabs its knob on press and draws itself with its caption.
ObjectType track(HandlerContext& context, const char* name, const char* image, const char* caption,
                 StateNumber SharedState::*grab) {
  ObjectType type{.name = name, .image = image, .steady_look = true};
  World& world = context.world;
  SharedState& state = context.state;
  type.on_press = [&state, grab](Instance&) { state.*grab = 1; };
  type.on_draw = [&world, caption](Instance& self) {
    world.draw_self(self);
    world.set_draw_colour(0xffffff);
    world.set_draw_font("caption");
    world.set_draw_halign(HAlign::kLeft);
    world.draw_text(self.x - 120, self.y, caption);
  };
  return type;
}

// What both knobs share: creation, grab and release, and the end of the
// per-frame step (follow, drop the grab when idle, clamp).
ObjectType knob(HandlerContext& context, const char* name, StateNumber SharedState::*grab) {
  ObjectType type{.name = name, .image = kKnob};
  World& world = context.world;
  SharedState& state = context.state;
  type.on_create = [&state, grab](Instance&) {
    state.*grab = 0;
    // Creating either knob clears the sound index and the rate that both share, not just its own
    // grab.
    state.snd = 0;
    state.pers = 0;
  };
  type.on_press = [&world, &state, grab](Instance& self) {
    state.*grab = 1;
    world.set_image(self, kKnobGrabbed);
  };
  type.on_release = [&world, &state, grab](Instance& self) {
    state.*grab = 0;
    world.set_image(self, kKnob);
  };
  return type;
}

// The order matters: a grabbed knob moves before an idle button drops the grab, and the clamp
// comes last, so a pointer at x 700 leaves the knob at 550.
void follow_and_clamp(World& world, SharedState& state, StateNumber SharedState::*grab,
                      Instance& self) {
  if (nearly_equal(state.*grab, 1)) self.x = world.pointer_x();
  if (!world.button_held_or_released()) {
    state.*grab = 0;
    world.set_image(self, kKnob);
  }
  if (at_least(self.x, kTravelRight)) self.x = kTravelRight;
  if (at_most(self.x, kTravelLeft)) self.x = kTravelLeft;
}

ObjectType tempo_knob(HandlerContext& context) {
  ObjectType type = knob(context, "slider_pitch", &SharedState::grap1);
  World& world = context.world;
  SharedState& state = context.state;
  type.on_step = [&context, &world, &state](Instance& self) {
    // The mixer gets the rate stored by an earlier step, and the new rate comes from x before the
    // knob moves. A move is thus turned into a rate one step later and sent the step after that.
    // At x 350 horz1 is 0.5 and the rate is 1.
    context.services.mixer->set_pitch(sound_of(state.snd), state.pers);
    state.horz1 = tempo_position(self.x);
    state.pers = tempo_factor(state.horz1);
    follow_and_clamp(world, state, &SharedState::grap1, self);
  };
  return type;
}

ObjectType volume_knob(HandlerContext& context) {
  ObjectType type = knob(context, "slider_vol_final_o", &SharedState::grap2);
  World& world = context.world;
  SharedState& state = context.state;
  type.on_step = [&context, &world, &state](Instance& self) {
    context.services.mixer->set_gain(sound_of(state.snd), state.music, 0);
    // Over the knob's travel the gain runs from 0.025 at x 170 to 0.975 at x 550. As with the
    // tempo, the next step sends it.
    state.music = volume_gain(self.x);
    follow_and_clamp(world, state, &SharedState::grap2, self);
  };
  return type;
}

}  // namespace

void register_slider_types(TypeRegistry& types, HandlerContext& context) {
  types.add(track(context, "bar_pitch", "bar_pitch_spr", "TEMPO", &SharedState::grap1));
  types.add(track(context, "bar_vol_o", "bar_vol_spr", "VOLUME", &SharedState::grap2));
  types.add(tempo_knob(context));
  types.add(volume_knob(context));
}

}  // namespace rp
