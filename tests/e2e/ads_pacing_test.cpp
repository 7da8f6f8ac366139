#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ads_record_checks.h"
#include "navigation_test_support.h"

namespace rp::test {
namespace {

const std::set<std::string> kTickOps = {"ads_interstitial_loaded", "ads_show_interstitial",
                                        "ads_load_interstitial"};

// What the advertising service holds as the test sees it: whether a
// requested interstitial is ready by the next threshold.
struct PacingCase {
  const char* name;
  bool from_launch;     // the launch requests the first interstitial
  const char* ads;      // the stand-in's mode
  bool loads_complete;  // a requested load is ready by the next threshold
};

void PrintTo(const PacingCase& row, std::ostream* os) { *os << row.name; }

class AdvertPacingTest : public ::testing::TestWithParam<PacingCase> {};

// 31 blue-button releases on first_page, from the launch value 2: thresholds
// on clicks 9, 20 and 31. A shown interstitial takes the pointer, so every
// click is followed by a close-ad.
TEST_P(AdvertPacingTest, ThresholdsFallOnClicksNineTwentyAndThirtyOne) {
  const PacingCase& c = GetParam();
  const auto blue = where("first_page", "blu_obj");
  const long first = c.from_launch ? 183 : 2;  // launch reaches first_page in frame 181
  constexpr int kClicks = 31;
  constexpr long kStride = 3;
  std::string script;
  for (int n = 0; n < kClicks; ++n) {
    const long f = first + n * kStride;
    script += tap(f, blue);
    script += std::to_string(f + 2) + " close-ad\n";
  }
  HeadlessRun run;
  if (c.from_launch) {
    run.today("2026-03-01").stored_settings("[day]\nnum=60\n");  // no check due
  } else {
    run.start_screen("first_page");
  }
  run.ads(c.ads).frames(first + kClicks * kStride).input(script);
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  ASSERT_EQ(run.frame(first - 1).at("screen"), "first_page");
  ASSERT_EQ(run.frame(first - 1).at("state").at("adverts"), 2);

  bool loaded = c.from_launch && c.loads_complete;
  double adverts = 2;
  std::vector<int> thresholds;
  for (int n = 1; n <= kClicks; ++n) {
    SCOPED_TRACE("click " + std::to_string(n));
    const long press = first + (n - 1) * kStride;
    const long release = press + 1;
    EXPECT_TRUE(ops_among(run, press, kTickOps).empty());
    std::vector<std::string> expected;
    if (adverts >= 10) {
      thresholds.push_back(n);
      expected = {"ads_interstitial_loaded",
                  loaded ? "ads_show_interstitial" : "ads_load_interstitial"};
      const auto asked = run.calls(release, "ads_interstitial_loaded");
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].at("result"), loaded);
      // A shown advert is used up and no replacement is asked for.
      loaded = !loaded && c.loads_complete;
      adverts = 0;
    } else {
      adverts += 1;
    }
    EXPECT_EQ(ops_among(run, release, kTickOps), expected);
    EXPECT_EQ(run.frame(release).at("state").at("adverts"), adverts);
  }
  EXPECT_EQ(thresholds, (std::vector<int>{9, 20, 31}));
  // Eight clicks leave 10 with nothing shown.
  EXPECT_EQ(run.frame(first + 7 * kStride + 1).at("state").at("adverts"), 10);
  expect_typed_records_logged(run);
}

INSTANTIATE_TEST_SUITE_P(Service, AdvertPacingTest,
                         ::testing::Values(PacingCase{"AfterLaunchWithLoads", true, "loaded", true},
                                           PacingCase{"NothingEverLoaded", false, "never", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Counting clicks add up over region buttons on many screens; the five
// that do not count leave the counter alone; every screen entered creates
// the banner once.
TEST(AdvertPacing, CountsAddUpAcrossScreens) {
  struct Press {
    const char* type;
    const char* to;
    double adverts_after;
  };
  const Press route[] = {
      {"blu_obj", "first_page", 3},          {"blu_obj", "first_page", 4},
      {"blu_obj", "first_page", 5},          {"iraq_blo_s", "room3_iraqy", 6},
      {"khaleeg_b_obj", "room4_khaleej", 7}, {"turk_b_obj", "room6_turky", 7},
      {"maghrib_b_obj", "room5_mgharby", 8}, {"sharqy_2_bl", "room2_sharqy_2", 8},
      {"irany_b_obj", "room7_irany", 8},     {"kurdy_b_obj", "room8_kurdy", 8},
      {"sharq_1_bl", "room_1_sharqy_1", 9},  {"iraq_blo_s", "room3_iraqy", 10},
      {"khaleeg_b_obj", "room4_khaleej", 0}, {"ymani_b_o", "room9_ymani", 0},
  };
  constexpr long kStride = 3;
  std::string script;
  std::string screen = "first_page";
  for (std::size_t i = 0; i < std::size(route); ++i) {
    script += tap(2 + static_cast<long>(i) * kStride, where(screen, route[i].type));
    screen = route[i].to;
  }
  const long last = 2 + static_cast<long>(std::size(route)) * kStride;
  HeadlessRun run;
  run.start_screen("first_page").ads("never").frames(last).input(script);
  ASSERT_EQ(run.run(), 0) << run.stderr_text();

  std::vector<long> entries = {0};
  screen = "first_page";
  for (std::size_t i = 0; i < std::size(route); ++i) {
    SCOPED_TRACE(std::string("press ") + std::to_string(i + 1) + " " + route[i].type);
    const long press = 2 + static_cast<long>(i) * kStride;
    const long acted = std::string(route[i].type) == "blu_obj" ? press + 1 : press;
    EXPECT_EQ(run.frame(acted).at("state").at("adverts"), route[i].adverts_after);
    EXPECT_EQ(run.frame(press + 2).at("screen"), route[i].to);
    if (route[i].to != screen) entries.push_back(press + 1);
    screen = route[i].to;
  }
  // The threshold was met on the Khaleeji press: asked, then a load.
  const long threshold = 2 + 12 * kStride;
  EXPECT_EQ(ops_among(run, threshold, kTickOps),
            (std::vector<std::string>{"ads_interstitial_loaded", "ads_load_interstitial"}));

  std::vector<long> banners;
  for (const auto& [f, call] : run.all_calls("ads_create_banner")) {
    banners.push_back(f);
    EXPECT_EQ(call.at("size"), 6);
    EXPECT_EQ(call.at("position"), 0);
  }
  EXPECT_EQ(banners, entries);
  expect_typed_records_logged(run);
}

}  // namespace
}  // namespace rp::test
