#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "navigation_test_support.h"

namespace rp::test {
namespace {

// The calls that show what a region button did and in which order.
const std::set<std::string> kNavigationOps = {"goto",
                                              "stop_all",
                                              "play",
                                              "ads_interstitial_loaded",
                                              "ads_load_interstitial",
                                              "ads_show_interstitial",
                                              "end"};

struct RegionRow {
  const char* type;
  const char* screen;
  bool counts;
  bool tick_first;  // the advert tick runs before the change of screen
};

void PrintTo(const RegionRow& row, std::ostream* os) { *os << row.type; }

const RegionRow kRegionRows[] = {
    {"sharq_1_bl", "room_1_sharqy_1", true, false},
    {"sharqy_2_bl", "room2_sharqy_2", false, false},
    {"iraq_blo_s", "room3_iraqy", true, false},
    {"khaleeg_b_obj", "room4_khaleej", true, true},
    {"maghrib_b_obj", "room5_mgharby", true, false},
    {"turk_b_obj", "room6_turky", false, false},
    {"irany_b_obj", "room7_irany", false, false},
    {"kurdy_b_obj", "room8_kurdy", false, false},
    {"ymani_b_o", "room9_ymani", false, false},
};

class RegionButtonTest : public ::testing::TestWithParam<RegionRow> {};

// One run per button: eight blue-button clicks bring adverts to 10, so that a
// counting press makes the threshold's service calls and shows where in the
// press the tick ran; then, on the target screen, a pad press leaves a marker
// and the loop playing, and a second press of the button must clear the
// marker, keep the loop and count once more from 0.
TEST_P(RegionButtonTest, PressGoesToItsScreenKeepsTheLoopAndCountsAsListed) {
  const RegionRow& row = GetParam();
  const long kFirstPress = 18;
  const long kPadPress = 21;
  const long kSecondPress = 24;
  const long kLast = 28;

  const auto blue = where("first_page", "blu_obj");
  const auto on_first_page = where("first_page", row.type);
  const auto on_target = where(row.screen, row.type);

  std::string script;
  for (long k = 0; k < 8; ++k) script += tap(2 * k + 1, blue);
  script += tap(kFirstPress, on_first_page);
  script += tap(kPadPress, first_pad(row.screen));
  script += tap(kSecondPress, on_target);

  HeadlessRun run;
  run.start_screen("first_page").ads("never").frames(kLast).input(script);
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  ASSERT_EQ(run.frame(kFirstPress - 1).at("state").at("adverts"), 10);

  // First press, from first_page, at adverts 10.
  std::vector<std::string> expected = {"goto"};
  if (row.counts) {
    const std::vector<std::string> tick = {"ads_interstitial_loaded", "ads_load_interstitial"};
    expected.insert(row.tick_first ? expected.begin() : expected.end(), tick.begin(), tick.end());
  }
  EXPECT_EQ(ops_among(run, kFirstPress, kNavigationOps), expected);
  const auto gotos = run.calls(kFirstPress, "goto");
  ASSERT_EQ(gotos.size(), 1u);
  EXPECT_EQ(gotos[0].at("screen"), row.screen);
  EXPECT_EQ(run.frame(kFirstPress).at("screen"), "first_page");
  EXPECT_EQ(run.frame(kFirstPress + 1).at("screen"), row.screen);
  EXPECT_EQ(run.frame(kFirstPress).at("state").at("adverts"), row.counts ? 0 : 10);

  // The pad starts its loop; the marker shows one frame later.
  const auto plays = run.calls(kPadPress, "play");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].at("loop"), true);
  ASSERT_EQ(run.instances(kSecondPress - 1, "cercle_red1").size(), 1u);

  // Second press, on the target screen: markers gone in the press frame.
  EXPECT_TRUE(run.instances(kSecondPress, "cercle_red1").empty());
  const auto again = run.calls(kSecondPress, "goto");
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].at("screen"), row.screen);
  EXPECT_EQ(run.frame(kSecondPress).at("state").at("adverts"), row.counts ? 1 : 10);
  EXPECT_TRUE(run.instances(kSecondPress + 1, "cercle_red1").empty());

  // Nothing cuts the loop the pad started.
  for (long f = kPadPress + 1; f <= kLast; ++f) {
    EXPECT_TRUE(run.calls(f, "stop_all").empty()) << "frame " << f;
    EXPECT_TRUE(run.calls(f, "play").empty()) << "frame " << f;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRegion, RegionButtonTest, ::testing::ValuesIn(kRegionRows),
                         [](const auto& info) { return std::string(info.param.type); });

// What the finger does after the press changes nothing: the button acted at
// the press.
struct AfterPress {
  const char* name;
  std::string script;  // events after the press at (x, y) in frame 2
};

TEST(RegionButtonGesture, ActsAtThePressWhetherTheFingerStaysSlidesOrLifts) {
  const auto [x, y] = where("room3_iraqy", "turk_b_obj");

  const AfterPress cases[] = {
      {"stays", ""},
      {"slides", pointer_event(3, "move", x, y + 300) + pointer_event(4, "move", x + 200, y + 500)},
      {"lifts", pointer_event(3, "up", x, y)},
  };
  for (const AfterPress& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessRun run;
    run.start_screen("room3_iraqy").frames(5).input(pointer_event(2, "down", x, y) + c.script);
    ASSERT_EQ(run.run(), 0) << run.stderr_text();
    const auto gotos = run.all_calls("goto");
    ASSERT_EQ(gotos.size(), 1u);
    EXPECT_EQ(gotos[0].first, 2);
    EXPECT_EQ(gotos[0].second.at("screen"), "room6_turky");
    EXPECT_EQ(run.frame(3).at("screen"), "room6_turky");
    EXPECT_EQ(run.frame(5).at("screen"), "room6_turky");
  }
}

}  // namespace
}  // namespace rp::test
