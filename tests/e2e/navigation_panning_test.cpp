#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "navigation_test_support.h"

namespace rp::test {
namespace {

// One step of a drag script: the event and the view offset it must give.
struct DragStep {
  long frame;
  const char* kind;
  double x;
  double y;  // view pixels
};

std::string script_of(const std::vector<DragStep>& steps) {
  std::string s;
  for (const DragStep& d : steps) s += pointer_event(d.frame, d.kind, d.x, d.y);
  return s;
}

// The offsets the drags must give: the content point grabbed at the press
// stays under the finger, within 0 .. screen height - view height, in every
// frame in which the button is down; a release moves nothing.
void expect_view_follows(const HeadlessRun& run, const std::vector<DragStep>& steps) {
  const double bound =
      run.frame(1).at("screen_h").get<double>() - run.frame(1).at("view_h").get<double>();
  double view_y = run.frame(0).at("view_y");
  double drag_y = 0;
  bool held = false;
  std::size_t next = 0;
  for (long f = 1; f <= run.last_frame(); ++f) {
    double pointer_y = 0;
    bool released = false;
    for (; next < steps.size() && steps[next].frame == f; ++next) {
      const DragStep& d = steps[next];
      pointer_y = d.y;
      if (std::string(d.kind) == "down") {
        held = true;
        drag_y = view_y + d.y;
      } else if (std::string(d.kind) == "up") {
        released = true;
      }
    }
    if (next > 0) pointer_y = steps[next - 1].y;
    if (released) held = false;
    if (held) view_y = std::clamp(drag_y - pointer_y, 0.0, std::max(bound, 0.0));
    EXPECT_DOUBLE_EQ(run.frame(f).at("view_y").get<double>(), view_y) << "frame " << f;
  }
}

TEST(ViewPanning, DragMovesTheContentWithTheFingerStopsAtBothBoundsAndNeverDrifts) {
  // x 710 lies right of the pad grid, so these drags start on nothing.
  const std::vector<DragStep> steps = {
      {2, "down", 710, 1150},
      {3, "move", 710, 850},
      {4, "move", 710, 400},
      {5, "move", 710, 40},
      {6, "move", 710, 10},  // past the lower end of the content
      {7, "move", 710, 140},
      {8, "move", 710, 640},  // back: lined up again
      {9, "move", 710, 1160},
      {10, "move", 710, 1100},  // past the top, and back
      {11, "move", 710, 850},
      {12, "up", 710, 600},  // lifted elsewhere: the view stays
      // A second drag from the scrolled view.
      {15, "down", 710, 600},
      {16, "move", 710, 500},
      {17, "move", 710, 800},
      {18, "up", 710, 800},
      // Sideways only: no scrolling.
      {21, "down", 20, 700},
      {22, "move", 400, 700},
      {23, "move", 705, 700},
      {24, "up", 705, 700},
  };
  HeadlessRun run;
  run.start_screen("room_1_sharqy_1").frames(26).input(script_of(steps));
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  ASSERT_GT(run.frame(1).at("screen_h").get<double>(), run.frame(1).at("view_h").get<double>());
  const double bound =
      run.frame(1).at("screen_h").get<double>() - run.frame(1).at("view_h").get<double>();
  expect_view_follows(run, steps);
  // Both bounds were reached, and the view rests where the drags left it.
  EXPECT_EQ(run.frame(5).at("view_y"), bound);
  EXPECT_EQ(run.frame(6).at("view_y"), bound);
  EXPECT_EQ(run.frame(9).at("view_y"), 0);
  EXPECT_EQ(run.frame(13).at("view_y"), 300);
  EXPECT_EQ(run.frame(19).at("view_y"), 100);
  EXPECT_EQ(run.frame(25).at("view_y"), 100);
}

TEST(ViewPanning, ScreensNoTallerThanTheViewNeverScroll) {
  const std::vector<DragStep> steps = {
      {2, "down", 710, 1100}, {3, "move", 710, 600},  {4, "move", 710, 50}, {5, "up", 710, 50},
      {7, "down", 710, 100},  {8, "move", 710, 1150}, {9, "up", 710, 1150},
  };
  for (const char* screen : {"room3_iraqy", "first_page"}) {
    SCOPED_TRACE(screen);
    HeadlessRun run;
    run.start_screen(screen).frames(10).input(script_of(steps));
    ASSERT_EQ(run.run(), 0) << run.stderr_text();
    EXPECT_LE(run.frame(1).at("screen_h").get<double>(), run.frame(1).at("view_h").get<double>());
    for (long f = 0; f <= 10; ++f) EXPECT_EQ(run.frame(f).at("view_y"), 0) << "frame " << f;
  }
}

TEST(ViewPanning, DragThatStartsOnAPadOrAKnobScrollsToo) {
  const auto pad = where("room_1_sharqy_1", "sngs_1");
  const auto knob = where("room_1_sharqy_1", "slider_pitch");
  const std::vector<DragStep> steps = {
      {2, "down", pad.first, pad.second},
      {3, "move", pad.first, pad.second - 150},
      {4, "up", pad.first, pad.second - 150},
      // Back to the top, so the knob stands where it stood at entry.
      {6, "down", 710, 700},
      {7, "move", 710, 850},
      {8, "up", 710, 850},
      {10, "down", knob.first, knob.second},
      {11, "move", knob.first + 100, knob.second - 80},
      {12, "move", knob.first + 120, knob.second - 100},
      {13, "up", knob.first + 120, knob.second - 100},
  };
  HeadlessRun run;
  run.start_screen("room_1_sharqy_1").frames(14).input(script_of(steps));
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  expect_view_follows(run, steps);
  EXPECT_EQ(run.frame(3).at("view_y"), 150);
  EXPECT_EQ(run.frame(7).at("view_y"), 0);
  EXPECT_EQ(run.frame(12).at("view_y"), 100);

  // The pad played at its press.
  const auto plays = run.calls(2, "play");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].at("loop"), true);
  // The knob was grabbed and follows the finger's x.
  const double knob_x = run.instance(9, "slider_pitch").at("x");
  EXPECT_EQ(run.frame(11).at("state").at("grap1"), 1);
  EXPECT_DOUBLE_EQ(run.instance(11, "slider_pitch").at("x").get<double>(), knob_x + 100);
  EXPECT_DOUBLE_EQ(run.instance(12, "slider_pitch").at("x").get<double>(), knob_x + 120);
}

// After scrolling, a press hits what lies under the finger in the content.
TEST(ViewPanning, PressInAScrolledViewHitsThePadUnderTheFinger) {
  const std::vector<DragStep> steps = {
      {2, "down", 710, 700}, {3, "move", 710, 400}, {4, "up", 710, 400},
      {6, "down", 84, 250},  {7, "up", 84, 250},
  };
  HeadlessRun run;
  run.start_screen("room_1_sharqy_1").frames(8).input(script_of(steps));
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  ASSERT_EQ(run.frame(5).at("view_y"), 300);
  const double content_y = 300 + 250;
  const Json* hit = nullptr;
  for (const Json& i : run.frame(5).at("instances")) {
    const auto& b = i.at("bbox");
    const std::string type = i.at("type");
    if (type == "decoration" || type == "black_fade_in_o") continue;
    if (84 >= b[0] && 84 < b[2] && content_y >= b[1] && content_y < b[3]) hit = &i;
  }
  ASSERT_NE(hit, nullptr);
  const auto markers = run.instances(7, "cercle_red1");
  ASSERT_EQ(markers.size(), 1u) << "pressed " << hit->at("type");
  EXPECT_EQ(markers[0].at("x"), hit->at("x"));
  EXPECT_EQ(markers[0].at("y"), hit->at("y"));
  EXPECT_EQ(run.frame(7).at("view_y"), 300);
}

TEST(ViewPanning, ScreenEnteredWithTheFingerDownStaysAtTheTopUntilANewPress) {
  const auto button = where("first_page", "sharq_1_bl");
  const std::vector<DragStep> steps = {
      {2, "down", button.first, button.second},  // the press changes screen
      {4, "move", button.first, button.second - 400},
      {5, "move", button.first, 100},
      {6, "move", button.first, 900},
      {7, "up", button.first, 900},
      {9, "down", 710, 900},
      {10, "move", 710, 500},
      {11, "up", 710, 500},
  };
  HeadlessRun run;
  run.start_screen("first_page").frames(12).input(script_of(steps));
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  ASSERT_EQ(run.frame(3).at("screen"), "room_1_sharqy_1");
  for (long f = 3; f <= 9; ++f) EXPECT_EQ(run.frame(f).at("view_y"), 0) << "frame " << f;
  EXPECT_EQ(run.frame(10).at("view_y"), 400);
  EXPECT_EQ(run.frame(12).at("view_y"), 400);
}

// The advertising banner covers the bottom of the view (y 1170 on), so every
// instance that reacts must fit above it, scrolled as far as the screen goes.
TEST(ViewPanning, EverythingThatReactsCanBeBroughtAboveTheBanner) {
  constexpr double kBannerTop = 1170;
  for (const char* screen :
       {"first_page", "room_1_sharqy_1", "room2_sharqy_2", "room3_iraqy", "room4_khaleej",
        "room5_mgharby", "room6_turky", "room7_irany", "room8_kurdy", "room9_ymani"}) {
    SCOPED_TRACE(screen);
    const HeadlessRun& look = screen_look(screen);
    const Json& f = look.frame(1);
    const bool pans = !look.instances(1, "obj_pan_single").empty();
    const double scroll =
        pans ? std::max(0.0, f.at("screen_h").get<double>() - f.at("view_h").get<double>()) : 0.0;
    for (const Json& i : f.at("instances")) {
      const std::string type = i.at("type");
      if (type == "decoration" || type == "black_fade_in_o") continue;
      EXPECT_LE(i.at("bbox")[3].get<double>() - scroll, kBannerTop) << type;
    }
  }
}

}  // namespace
}  // namespace rp::test
