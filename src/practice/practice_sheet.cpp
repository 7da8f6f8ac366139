/*
 * Registers the object types that make up the practice sheet and opens it on request. The sheet
 * instance dims the view, draws the panel and its texts, and closes on a press outside the panel;
 * the control instances draw themselves and pass presses to apply_control. The draw handlers work
 * from the current Practice state, so nothing has to be refreshed after a change. Types must be
 * registered before the sheet is opened. Closing has two stages: the controls go at once, the
 * sheet instance when the pointer is up.
 */
#include "practice/practice_sheet.h"

#include "practice/sheet_actions.h"

namespace rp {

namespace {

constexpr double kSheetDepth = -1000;  // over everything on the screen
// One step nearer than the sheet, so that the buttons are drawn over the panel.
constexpr double kControlDepth = -1001;
constexpr const char* kArea = "practice_area";  // a 1-by-1 hit area, scaled
constexpr int kRepeatDelay = 30;                // frames held before − and + repeat
constexpr int kRepeatEvery = 6;

constexpr std::uint32_t kWhite = 0xffffff;
constexpr std::uint32_t kPanel = 0x1b2238;
constexpr std::uint32_t kButton = 0x2a3350;
constexpr std::uint32_t kLit = 0xf5c76b;
constexpr std::uint32_t kLitText = 0x141a2b;
constexpr std::uint32_t kNote = 0xff9e80;
constexpr double kDim = 0.6;
constexpr double kLabelTop = 27;  // a control's label below its top

SheetMoment moment_of(HandlerContext& context, Practice& practice) {
  SheetMoment m;
  const PracticePlayer* player = practice.player();
  // Without a last sound from the player, the one in the context's state stands in.
  const int sound = player != nullptr && player->last_sound() ? *player->last_sound()
                                                              : static_cast<int>(context.state.snd);
  const RhythmSheet* sheet =
      context.rhythm_sheets != nullptr ? context.rhythm_sheets->find(sound) : nullptr;
  m.own_bpm = sheet != nullptr ? sheet->bpm : 0;
  m.has_synth = player != nullptr && player->has_synth();
  // has_synth is false without a player, and testing it first keeps the dereference valid. With no
  // last sound there is no recording to ask about, so rendering counts as possible.
  m.renders = m.has_synth && (player->last_sound() ? player->can_render(sound) : true);
  m.frame = context.world.frame();
  return m;
}

void close_sheet(HandlerContext& context, Practice& practice, const SheetLayout& layout) {
  World& world = context.world;
  // Works by type name, so controls that open_practice_sheet left out need no special case.
  for (const SheetControl& control : layout.controls) world.destroy_all(control.type);
  // The sheet itself goes once the finger is lifted, so that the press that
  // closed it does not go on as a drag of the screen below.
  for (Instance* instance : world.drawing_order()) {
    if (instance->type->name == kPracticeSheetType) instance->num["closing"] = 1;
  }
  practice.set_sheet_open(false);
  practice.save();
}

bool inside_panel(const World& world, const Instance& sheet, const SheetLayout& layout) {
  const double px = world.pointer_x();
  const double py = world.pointer_y();
  const double top = sheet.y + layout.top;
  // The left and top edges are inside, the right and bottom ones are not: with x 20 and width 680,
  // 20 is inside and 700 is outside.
  return px >= layout.x && px < layout.x + layout.width && py >= top && py < top + layout.height;
}

// The handlers hold context, practice and layout by reference, so all three must outlive the
// registered type.
ObjectType sheet_type(HandlerContext& context, Practice& practice, const SheetLayout& layout) {
  ObjectType type{.name = kPracticeSheetType, .image = kArea, .depth = kSheetDepth, .modal = true};
  World& world = context.world;
  type.on_press = [&context, &practice, &layout, &world](Instance& self) {
    // Ignoring presses while closing keeps close_sheet, and the save in it, from running twice.
    if (self.num["closing"] == 0 && !inside_panel(world, self, layout)) {
      close_sheet(context, practice, layout);
    }
  };
  type.on_step = [&world](Instance& self) {
    if (self.num["closing"] != 0 && !world.button_held_or_released()) world.destroy(self);
  };
  type.on_draw = [&context, &practice, &layout, &world](Instance& self) {
    // Hides the sheet at once, although the instance lives on until the pointer is up.
    if (self.num["closing"] != 0) return;
    world.fill_rect(0, self.y, self.xscale, self.yscale, 0x000000, kDim);
    const double top = self.y + layout.top;
    world.fill_rect(layout.x, top, layout.width, layout.height, kPanel);
    const SheetMoment moment = moment_of(context, practice);
    for (const SheetText& text : layout.texts) {
      // When the rhythm cannot be rendered, the note and the texts in the "ui" font are the ones
      // that remain.
      const bool applies = moment.renders || text.value == "note" || text.font == "ui";
      if (!applies) continue;
      const std::string shown =
          text.value.empty() ? text.text : value_text(text.value, practice, moment);
      if (shown.empty()) continue;
      world.set_draw_colour(text.value == "note" ? kNote : kWhite);
      world.set_draw_font(text.font);
      world.set_draw_halign(text.centred ? HAlign::kCenter : HAlign::kLeft);
      world.draw_text(layout.x + text.x, top + text.y, shown);
    }
  };
  return type;
}

// `control` is copied into the handlers; the other arguments are held by reference, as in
// sheet_type.
ObjectType control_type(HandlerContext& context, Practice& practice, const SheetLayout& layout,
                        const SheetControl& control) {
  ObjectType type{.name = control.type, .image = kArea, .depth = kControlDepth};
  World& world = context.world;
  type.on_press = [&context, &practice, &layout, &world, control](Instance& self) {
    if (control.action == "close") {
      close_sheet(context, practice, layout);
      return;
    }
    apply_control(control, practice, moment_of(context, practice));
    // The press has acted once and the timer takes over: a button held for 60 frames acts at
    // frames 0, 30, 36, 42, 48, 54 and 60.
    if (action_repeats(control.action)) world.set_timer(self, 0, kRepeatDelay);
  };
  if (action_repeats(control.action)) {
    type.on_timer[0] = [&context, &practice, &world, control](Instance& self) {
      // Returning without setting the timer again ends the repeat, so a finger that slides off and
      // is back later has to press anew.
      if (!world.pointer().held ||
          !world.bbox(self).contains(world.pointer_x(), world.pointer_y())) {
        return;
      }
      apply_control(control, practice, moment_of(context, practice));
      world.set_timer(self, 0, kRepeatEvery);
    };
  }
  type.on_draw = [&practice, &world, control](Instance& self) {
    const bool lit = control_lit(control, practice);
    world.fill_rect(self.x, self.y, self.xscale, self.yscale, lit ? kLit : kButton);
    world.set_draw_colour(lit ? kLitText : kWhite);
    world.set_draw_font("caption");
    world.set_draw_halign(HAlign::kCenter);
    world.draw_text(self.x + self.xscale / 2, self.y + kLabelTop, control.label);
  };
  return type;
}

}  // namespace

void register_practice_types(TypeRegistry& types, HandlerContext& context, Practice& practice,
                             const SheetLayout& layout) {
  types.add(sheet_type(context, practice, layout));
  // A type for each control lets open_practice_sheet create it, and close_sheet destroy it, by its
  // name. The names in the layout therefore have to differ.
  for (const SheetControl& control : layout.controls) {
    types.add(control_type(context, practice, layout, control));
  }
}

void open_practice_sheet(HandlerContext& context, Practice& practice, const SheetLayout& layout) {
  World& world = context.world;
  // The count covers a sheet that is still closing: its flag is already false, but its instance
  // waits for the pointer to be lifted.
  if (practice.sheet_open() || world.count(kPracticeSheetType) > 0) return;
  const double top = world.view_y();
  Instance* sheet = world.create(kPracticeSheetType, 0, top);
  if (sheet == nullptr) return;
  // The hit area is 1 by 1, so a scale is also a size; the draw handlers read xscale and yscale as
  // width and height.
  sheet->xscale = 720;  // the view's width, in design units
  sheet->yscale = world.view_height();
  const bool renders = moment_of(context, practice).renders;
  for (const SheetControl& control : layout.controls) {
    // The close action needs no render, so its control is created in either case.
    if (!renders && action_needs_render(control.action)) continue;
    Instance* instance =
        world.create(control.type, layout.x + control.x, top + layout.top + control.y);
    if (instance == nullptr) continue;
    instance->xscale = control.width;
    instance->yscale = control.height;
  }
  practice.set_sheet_open(true);
}

}  // namespace rp
