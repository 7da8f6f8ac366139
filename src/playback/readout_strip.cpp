#include "playback/readout_strip.h"

namespace rp {

namespace {

// The strip's geometry, relative to its origin; the panel behind it is the
// layout's decoration "readout_panel" of the same size.
constexpr double kWidth = 680;
constexpr double kMargin = 12;
constexpr double kNameTop = 5;
constexpr double kArabicTop = -1;
constexpr double kCellsTop = 34;
constexpr double kCellHeight = 30;
constexpr double kCellGap = 4;
constexpr double kBarGap = 8;  // extra space where a bar begins
constexpr double kTokenTop = 3;
constexpr double kLineTop = 22;  // a line alone, in the middle of the panel

constexpr std::uint32_t kWhite = 0xffffff;
constexpr std::uint32_t kGold = 0xf5c76b;
constexpr std::uint32_t kCell = 0x2a3350;
constexpr std::uint32_t kRestText = 0x8a93ab;
constexpr std::uint32_t kLitText = 0x141a2b;
constexpr std::uint32_t kWarning = 0xff9e80;

// With nothing playing, the strip's free space carries what the platform says
// about its recordings: first that the loop asked for cannot be had (so that
// a press is never silent without a sign), else the saving's progress.
void draw_recordings_line(World& world, RecordingStore& recordings, double x, double y) {
  std::string line = recordings.unavailable_line();
  const bool warning = !line.empty();
  if (!warning) line = recordings.progress_line();
  if (line.empty()) return;
  world.set_draw_colour(warning ? kWarning : kRestText);
  world.set_draw_font("caption");
  world.set_draw_halign(HAlign::kCenter);
  world.draw_text(x + kWidth / 2, y + kLineTop, line);
}

bool is_rest(const std::string& token) { return token == "-" || token == "."; }

void draw_strokes(World& world, const RhythmSheet& sheet, int lit, double x, double y) {
  const auto steps = static_cast<double>(sheet.strokes.size());
  const double bar_space = kBarGap * static_cast<double>(sheet.bar_starts.size());
  const double cell = (kWidth - 2 * kMargin - bar_space) / steps;
  double left = x + kMargin;
  std::size_t next_bar = 0;
  world.set_draw_font("caption");
  world.set_draw_halign(HAlign::kCenter);
  for (std::size_t i = 0; i < sheet.strokes.size(); ++i) {
    if (next_bar < sheet.bar_starts.size() && sheet.bar_starts[next_bar] == static_cast<int>(i)) {
      left += kBarGap;
      ++next_bar;
    }
    const bool now = static_cast<int>(i) == lit;
    world.fill_rect(left + kCellGap / 2, y + kCellsTop, cell - kCellGap, kCellHeight,
                    now ? kGold : kCell);
    const std::string& token = sheet.strokes[i];
    world.set_draw_colour(now ? kLitText : is_rest(token) ? kRestText : kWhite);
    world.draw_text(left + cell / 2, y + kCellsTop + kTokenTop, token);
    left += cell;
  }
}

}  // namespace

ObjectType readout_strip(HandlerContext& context, Readout& readout, Handler on_press) {
  ObjectType type{.name = kReadoutStripType, .image = "readout_area", .depth = -5};
  type.on_press = std::move(on_press);
  World& world = context.world;
  type.on_end_step = [&context, &readout](Instance&) {
    readout.update({.mixer = *context.services.mixer,
                    .sheets = context.rhythm_sheets,
                    .user = context.services.user_recordings,
                    .log = context.services.log});
  };
  type.on_draw = [&context, &world, &readout](Instance& self) {
    const auto& view = readout.view();
    if (!view) {
      if (context.services.recordings != nullptr) {
        draw_recordings_line(world, *context.services.recordings, self.x, self.y);
      }
      return;
    }
    world.set_draw_colour(kWhite);
    world.set_draw_font("caption");
    world.set_draw_halign(HAlign::kLeft);
    world.draw_text(self.x + kMargin, self.y + kNameTop, view->name);
    const RhythmSheet* sheet = view->sheet;
    if (sheet == nullptr) return;
    world.set_draw_font("readout_arabic");
    world.set_draw_halign(HAlign::kRight);
    world.draw_text(self.x + kWidth - kMargin, self.y + kArabicTop, sheet->arabic);
    world.set_draw_colour(kGold);
    world.set_draw_font("caption");
    world.set_draw_halign(HAlign::kCenter);
    world.draw_text(self.x + kWidth / 2, self.y + kNameTop, view->tempo_text);
    draw_strokes(world, *sheet, view->step, self.x, self.y);
  };
  return type;
}

}  // namespace rp
