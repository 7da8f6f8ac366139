// The launch initialiser's calls and values, the fade overlay's ten frames,
// and the frame rate.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "headless_run.h"

namespace rp::test {
namespace {

// A fixed date keeps the gate's day arithmetic independent of the machine's clock; it is day 60 of
// the year.
constexpr const char* kToday = "2026-03-01";
constexpr const char* kOverlay = "black_fade_in_o";

TEST(LaunchInit, FrameZeroKeepsTheDeviceAwakeStartsAdsAndSetsTheSharedState) {
  HeadlessRun run;
  run.frames(1).today(kToday).http_replies("");
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  std::vector<std::string> launch_ops;
  for (const Json& c : run.calls(0)) {
    const std::string op = c.at("op");
    // Searching backwards from position 0 is a prefix test. Any ads call is collected, so an
    // unexpected extra one breaks the comparison below, as does a wrong order.
    if (op == "power_saving_off" || op.rfind("ads_", 0) == 0) launch_ops.push_back(op);
  }
  EXPECT_EQ(launch_ops,
            (std::vector<std::string>{"power_saving_off", "ads_init", "ads_load_interstitial"}));
  const Json& state = run.frame(0).at("state");
  EXPECT_EQ(state.at("music"), 0.5);
  EXPECT_EQ(state.at("adverts"), 2);
  // These names must be present in the state and null: at() throws on a missing key.
  for (const char* unset : {"snd", "pers", "horz1", "grap1", "grap2"}) {
    EXPECT_TRUE(state.at(unset).is_null()) << unset;
  }
  // Nothing in frame 1 repeats the launch steps.
  EXPECT_TRUE(run.calls(1, "power_saving_off").empty());
  EXPECT_TRUE(run.calls(1, "ads_init").empty());
  // Counted over the whole run, so a second load in either frame would show.
  EXPECT_EQ(run.all_calls("ads_load_interstitial").size(), 1u);
}

// One screen on which the overlay appears; first_fade is 1 for a start screen and 181 after the
// gate's change of screen in frame 180.
struct FadeCase {
  const char* name;
  const char* start_screen;  // empty: the launch screen
  long first_fade;           // the first frame after the overlay's creation
  const char* screen;        // the screen the overlay stands on
};

class LaunchFade : public ::testing::TestWithParam<FadeCase> {};

TEST_P(LaunchFade, TenFramesFromBlackThenGone) {
  const FadeCase& c = GetParam();
  HeadlessRun run;
  // Leaves frames to look at after the fade: with first_fade 181 the run ends at 193, the overlay
  // shows in 181 to 190, and 191 to 193 must be without it.
  run.frames(c.first_fade + 12).today(kToday).http_replies("");
  if (*c.start_screen) run.start_screen(c.start_screen);
  // The launch screen goes on to first_page in frame 180 without asking.
  run.stored_settings("[day]\nnum = 60\n");
  ASSERT_EQ(run.run(), 0) << run.stderr_text();

  // Frame 0 for a start screen, 180 for the screen reached through the gate; the two leave
  // different traces.
  const long created = c.first_fade - 1;
  const auto at_creation = run.instances(created, kOverlay);
  if (created == 0) {
    // Frame 0 shows the screen as its creation handlers left it.
    ASSERT_EQ(at_creation.size(), 1u);
    EXPECT_EQ(at_creation[0].at("alpha"), 1.0);
  } else {
    // Created between frames: the frame before shows the screen being left.
    EXPECT_TRUE(at_creation.empty());
  }
  EXPECT_EQ(run.frame(c.first_fade).at("screen"), c.screen);
  for (int k = 1; k <= 10; ++k) {
    // k counts fade steps from 1: the first fade frame already shows 0.9, and the tenth,
    // first_fade + 9, shows 0 with the instance still present.
    const long f = c.first_fade + k - 1;
    const auto overlays = run.instances(f, kOverlay);
    ASSERT_EQ(overlays.size(), 1u) << "frame " << f;
    const Json& o = overlays[0];
    const double alpha = o.at("alpha").get<double>();
    EXPECT_NEAR(alpha, 1.0 - 0.1 * k, 1e-9) << "frame " << f;
    // Repeated subtraction of 0.1 is inexact, which the tolerance above allows for; this check is
    // strict, so even a tiny negative alpha fails.
    EXPECT_GE(alpha, 0.0) << "frame " << f;
    EXPECT_EQ(o.at("x"), 0);
    EXPECT_EQ(o.at("y"), 0);
    EXPECT_EQ(o.at("xscale"), 100);
    EXPECT_EQ(o.at("yscale"), 100);
    EXPECT_EQ(o.at("depth").get<double>(), -5555555555555.0);
    // Drawn last, over everything, and covering the whole screen.
    EXPECT_EQ(run.frame(f).at("instances").back().at("type"), kOverlay) << "frame " << f;
    const Json& box = o.at("bbox");
    EXPECT_LE(box[0].get<double>(), 0);
    EXPECT_LE(box[1].get<double>(), 0);
    EXPECT_GE(box[2].get<double>(), 720);
    // The width to cover is 720 throughout, but the height is taken from the frame's own trace.
    EXPECT_GE(box[3].get<double>(), run.frame(f).at("screen_h").get<double>());
  }
  for (long f = c.first_fade + 10; f <= run.last_frame(); ++f) {
    EXPECT_TRUE(run.instances(f, kOverlay).empty()) << "frame " << f;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LaunchFade,
    ::testing::Values(FadeCase{"OnLaunch", "", 1, "launch"},
                      FadeCase{"OnFirstPageAfterTheGate", "", 181, "first_page"},
                      FadeCase{"OnFirstPageAsStartScreen", "first_page", 1, "first_page"},
                      FadeCase{"OnALongRhythmScreen", "room_1_sharqy_1", 1, "room_1_sharqy_1"}),
    [](const ::testing::TestParamInfo<FadeCase>& info) { return std::string(info.param.name); });

// A first run finds where the button is, and a second one presses there. The overlay covers the
// whole screen and lies on top, so the press gets through only if the overlay does not take it.
TEST(LaunchFade, APressDuringTheFadeReachesTheButtonUnderIt) {
  HeadlessRun probe;
  probe.frames(1).start_screen("first_page");
  ASSERT_EQ(probe.run(), 0) << probe.stderr_text();
  const auto [x, y] = probe.centre_in_view(0, "exittttt");

  HeadlessRun run;
  const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
  // Down and up both fall in frame 3, a complete tap while the overlay is partly opaque.
  run.frames(20).start_screen("first_page").input("3 down " + at + "3 up " + at);
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  ASSERT_EQ(run.instances(2, kOverlay).size(), 1u);  // still fading when pressed
  // Twenty frames were asked for; stopping at 3 shows that the button ended the app in the frame
  // of the tap.
  EXPECT_EQ(run.last_frame(), 3);
  EXPECT_EQ(run.calls(3, "end").size(), 1u);
}

TEST(LaunchFrameRate, IsSixtyOnEveryFrameAndOnScreensThatNeverSetIt) {
  HeadlessRun launch;
  launch.frames(3).today(kToday).http_replies("");
  ASSERT_EQ(launch.run(), 0) << launch.stderr_text();
  for (long f = 0; f <= 3; ++f) EXPECT_EQ(launch.frame(f).at("fps"), 60) << f;
  // The gate's draw handler sets it in every drawn frame.
  for (long f = 1; f <= 3; ++f) {
    const auto sets = launch.calls(f, "set_fps");
    ASSERT_EQ(sets.size(), 1u) << f;
    EXPECT_EQ(sets[0].at("value"), 60);
  }

  // This screen makes no set_fps call, so its 60 has to come from the default and not from a
  // handler.
  HeadlessRun iraqi;
  iraqi.frames(3).start_screen("room3_iraqy");
  ASSERT_EQ(iraqi.run(), 0) << iraqi.stderr_text();
  for (long f = 0; f <= 3; ++f) {
    EXPECT_EQ(iraqi.frame(f).at("fps"), 60) << f;
    EXPECT_TRUE(iraqi.calls(f, "set_fps").empty()) << f;
  }
}

}  // namespace
}  // namespace rp::test
