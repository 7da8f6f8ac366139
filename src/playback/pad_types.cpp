/*
 * Builds the object types of the playback screens and ties their handlers to the mixer, the
 * markers and the readout. A press on a pad silences what plays, moves the marker and starts the
 * pad's loop, then tells the readout, which follows the loop from there. The stop button only
 * stops the sounds and removes the markers.
 */
#include "playback/pad_types.h"

#include "context/highlight.h"
#include "context/markers.h"
#include "playback/readout_strip.h"

namespace rp {

namespace {

// The pad that keeps the frame rate after drawing its label.
constexpr const char* kRatePad = "sngs_1";

ObjectType pad_type(HandlerContext& context, Readout& readout, const PadRow& row) {
  ObjectType type{
      .name = row.pad_type, .image = row.label ? "pad_area" : "pad_glyph", .steady_look = true};
  World& world = context.world;
  // The handlers run long after this call, so they hold copies of the sound and name; context,
  // world and readout are held by reference and must outlive the type.
  const int sound = row.sound;
  const std::string pad = row.pad_type;
  type.on_press = [&context, &world, &readout, sound, pad](Instance& self) {
    context.services.mixer->stop_all();
    remove_all_markers(world);
    // Timer 0 runs the handler below, which puts the new marker on this pad after the old ones are
    // gone.
    world.set_timer(self, 0, 1);
    context.state.snd = sound;
    context.services.mixer->play(sound, true, 1);
    readout.loop_started(sound, pad);
  };
  type.on_timer[0] = [&world](Instance& self) { world.create(kMarkerType, self.x, self.y); };
  if (row.label) {
    const std::string digits = std::to_string(*row.label);
    const bool sets_rate = row.pad_type == kRatePad;
    type.on_draw = [&world, digits, sets_rate](Instance& self) {
      world.set_draw_colour(0x000000);
      world.set_draw_font("label");
      world.set_draw_halign(HAlign::kCenter);
      world.draw_text(self.x, self.y - kLabelRise, digits);
      // Runs at each draw of this one pad, and only if its row has a label, since on_draw is set
      // only then.
      if (sets_rate) world.set_fps(60);
    };
  }
  return type;
}

ObjectType stop_button(HandlerContext& context) {
  ObjectType type{.name = kStopButtonType, .image = "stp_b"};
  World& world = context.world;
  add_highlight(type, world, "stp_b", "stp_r", [&context, &world](Instance&) {
    context.services.mixer->stop_all();
    remove_all_markers(world);
  });
  return type;
}

}  // namespace

void register_playback_types(TypeRegistry& types, HandlerContext& context, Readout& readout,
                             Handler on_strip_press) {
  for (const PadRow& row : context.catalogue.rows()) types.add(pad_type(context, readout, row));
  types.add(ObjectType{.name = kMarkerType, .image = "cercle_red1", .depth = -100});
  types.add(stop_button(context));
  types.add(readout_strip(context, readout, std::move(on_strip_press)));
}

}  // namespace rp
