/*
 * Drives on-screen buttons with scripted pointer events and reads the result from the trace, frame
 * by frame. The parameterised test puts three buttons through one common script of hovering,
 * sliding off and sliding on, and checks both the image drawn and the action taken. The start
 * button has its own test, because it lights nothing and instead clicks and changes the screen.
 * Events and checks are tied to the same frame numbers, so moving an event means moving the checks
 * that depend on it.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "navigation_test_support.h"

namespace rp::test {
namespace {

struct HighlightRow {
  const char* screen;
  const char* type;
  const char* normal;
  const char* lit;
  std::pair<double, double> elsewhere;  // a point on nothing that reacts
};

// gtest uses this to print the parameter in its messages; without it the row would appear as raw
// bytes.
void PrintTo(const HighlightRow& row, std::ostream* os) { *os << row.type; }

const HighlightRow kHighlightRows[] = {
    {"first_page", "blu_obj", "blo_sprt", "red_sprt", {20, 1010}},
    {"first_page", "exittttt", "ext_b", "ext_r", {200, 1100}},
    {"room3_iraqy", "stoop", "stp_b", "stp_r", {710, 256}},
};

// Frames of the script below.
constexpr long kHoverOn = 2, kHoverOff = 4;
// The press lasts two frames on the button, 6 and 7, before sliding off, so the lit image is seen
// to hold and not just to flash.
constexpr long kPressOn = 6, kSlideOff = 8, kReleaseOff = 9;
// Frame 13 has no event: the finger rests on the button between sliding on in 12 and letting go in
// 14.
constexpr long kPressOff = 11, kSlideOn = 12, kReleaseOn = 14, kLast = 16;

class HighlightTest : public ::testing::TestWithParam<HighlightRow> {};

// Hover, press-slide-off-release-elsewhere, then press-elsewhere-slide-on-
// release-on-it, in one run: the image the trace holds is the one drawn.
TEST_P(HighlightTest, LightsUnderTheFingerOnlyAndActsOnReleaseOverIt) {
  const HighlightRow& row = GetParam();
  const auto on = where(row.screen, row.type);
  const auto off = row.elsewhere;
  const Json box = screen_look(row.screen).instance(1, row.type).at("bbox");
  // Guards the table: if the layout moved the button over the chosen point, the "elsewhere" steps
  // would touch it. The box includes its left and top edges but not its right and bottom ones.
  ASSERT_FALSE(off.first >= box[0] && off.first < box[2] && off.second >= box[1] &&
               off.second < box[3]);

  std::string script;
  script += pointer_event(kHoverOn, "move", on.first, on.second);
  script += pointer_event(kHoverOn + 1, "move", on.first + 5, on.second + 5);
  script += pointer_event(kHoverOff, "move", off.first, off.second);
  script += pointer_event(kPressOn, "down", on.first, on.second);
  script += pointer_event(kSlideOff, "move", off.first, off.second);
  script += pointer_event(kReleaseOff, "up", off.first, off.second);
  script += pointer_event(kPressOff, "down", off.first, off.second);
  script += pointer_event(kSlideOn, "move", on.first, on.second);
  script += pointer_event(kReleaseOn, "up", on.first, on.second);

  HeadlessRun run;
  run.start_screen(row.screen).frames(kLast).input(script);
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  const bool exits = std::string(row.type) == "exittttt";
  // The exit button ends the program in the frame of the release, so its trace stops at 14 while
  // the others run on to 16.
  ASSERT_EQ(run.last_frame(), exits ? kReleaseOn : kLast);

  auto image = [&](long f) { return run.instance(f, row.type).at("image"); };
  // The pointer is over the button from frame 2 to 3 without being pressed, and that alone must
  // not light it.
  for (long f = 1; f < kPressOn; ++f) EXPECT_EQ(image(f), row.normal) << "hover, frame " << f;
  EXPECT_EQ(image(kPressOn), row.lit);
  EXPECT_EQ(image(kPressOn + 1), row.lit);
  // Covers frames 8 to 11, so it also shows that a press starting elsewhere leaves the button
  // dark.
  for (long f = kSlideOff; f < kSlideOn; ++f) EXPECT_EQ(image(f), row.normal) << "frame " << f;
  // Lit although the press began elsewhere: what counts is a held finger over the button, not
  // where it came down.
  for (long f = kSlideOn; f < kReleaseOn; ++f) EXPECT_EQ(image(f), row.lit) << "frame " << f;
  // In the release frame the exit button is already back to its normal image, while the other two
  // stay lit until the next frame.
  EXPECT_EQ(image(kReleaseOn), exits ? row.normal : row.lit);
  for (long f = kReleaseOn + 1; f <= run.last_frame(); ++f) EXPECT_EQ(image(f), row.normal);

  // The action runs once, in the frame of the release over the button.
  const std::string type = row.type;
  for (long f = 1; f <= run.last_frame(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    const bool acts = f == kReleaseOn;
    const auto ops = ops_among(run, f, {"stop_all", "end", "goto", "play"});
    const double adverts = run.frame(f).at("state").at("adverts");
    if (type == "blu_obj") {
      EXPECT_TRUE(ops.empty());
      // The count is 2 up to frame 13 and 3 from frame 14 on, so the release in frame 9, away from
      // the button, must not add to it.
      EXPECT_EQ(adverts, acts ? 3 : f < kReleaseOn ? 2 : 3);
    } else if (type == "exittttt") {
      // The order is part of the check: sounds are stopped before the program ends.
      const std::vector<std::string> expected =
          acts ? std::vector<std::string>{"stop_all", "end"} : std::vector<std::string>{};
      EXPECT_EQ(ops, expected);
      EXPECT_EQ(adverts, 2);
    } else {
      const std::vector<std::string> expected =
          acts ? std::vector<std::string>{"stop_all"} : std::vector<std::string>{};
      EXPECT_EQ(ops, expected);
      EXPECT_EQ(adverts, 2);
    }
  }
}

// Each row's type names its test, so two rows with the same type would clash.
INSTANTIATE_TEST_SUITE_P(HighlightButtons, HighlightTest, ::testing::ValuesIn(kHighlightRows),
                         [](const auto& info) { return std::string(info.param.type); });

TEST(StartButton, ReleaseOverItClicksAndGoesToSharqiOneWithoutCuttingTheClick) {
  const auto on = where("first_page", "go_app");
  const std::pair<double, double> off = {360, 200};  // over the title artwork
  std::string script;
  // Pressed on it, released elsewhere: nothing.
  script += pointer_event(2, "down", on.first, on.second);
  // Sliding off before letting go must cancel the press; the loop over frames 1 to 7 below checks
  // that nothing came of it.
  script += pointer_event(3, "move", off.first, off.second);
  script += pointer_event(4, "up", off.first, off.second);
  // Pressed elsewhere, released over it: the click, then the change of screen.
  script += pointer_event(6, "down", off.first, off.second);
  script += pointer_event(7, "move", on.first, on.second);
  script += pointer_event(8, "up", on.first, on.second);

  HeadlessRun run;
  run.start_screen("first_page").frames(12).input(script);
  ASSERT_EQ(run.run(), 0) << run.stderr_text();

  // Invisible, over the start artwork, with an area that reacts.
  const Json start = run.instance(1, "go_app");
  // The button is not seen, yet the trace must still give it an image.
  EXPECT_FALSE(start.at("image").is_null());
  bool over_art = false;
  for (const Json& d : run.instances(1, "decoration")) {
    // Equal boxes mean that the area which reacts is exactly the area of the artwork the player
    // sees.
    if (d.at("image") == "start_art") over_art = d.at("bbox") == start.at("bbox");
  }
  EXPECT_TRUE(over_art) << start.dump();

  for (long f = 1; f <= 7; ++f) {
    EXPECT_TRUE(ops_among(run, f, {"play", "goto", "open_url"}).empty()) << "frame " << f;
  }
  // The click has to come before the change of screen. stop_all is in the list so that a call
  // cutting the click short would break the match.
  EXPECT_EQ(ops_among(run, 8, {"play", "goto", "stop_all"}),
            (std::vector<std::string>{"play", "goto"}));
  const auto plays = run.calls(8, "play");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].at("sound"), click_sound_index());
  EXPECT_EQ(plays[0].at("loop"), false);
  EXPECT_EQ(plays[0].at("priority"), 1);
  EXPECT_EQ(run.calls(8, "goto").at(0).at("screen"), "room_1_sharqy_1");
  // goto takes effect after the frame that calls it: frame 8 still belongs to first_page, and
  // frame 9 is the first on the new screen.
  EXPECT_EQ(run.frame(8).at("screen"), "first_page");
  for (long f = 9; f <= 12; ++f) EXPECT_EQ(run.frame(f).at("screen"), "room_1_sharqy_1");
  EXPECT_TRUE(run.all_calls("stop_all").empty());

  // Its draw handler keeps the rate at 60 in every frame of first_page.
  for (long f = 1; f <= 8; ++f) {
    // Frame 8 is the last one checked, as the button's screen is gone from frame 9 on.
    const auto rates = run.calls(f, "set_fps");
    ASSERT_EQ(rates.size(), 1u) << "frame " << f;
    EXPECT_EQ(rates[0].at("value"), 60) << "frame " << f;
  }
}

}  // namespace
}  // namespace rp::test
