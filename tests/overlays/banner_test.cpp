/*
 * Checks the strip of the banner ad along the bottom of a 720 by 1280 screen: which pointer events
 * it takes, what a click opens and reports, what it draws and when it changes apps. The fixture
 * starts frame 1 and creates the banner as an app handler would, after the tick. Tests then send
 * pointer events straight to the service, whose effects on the device show at once, while its
 * records reach the harness only through the poll of a later begin_frame.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ad_test_support.h"

namespace rp::test {
namespace {

constexpr double kStripTop = 1280 - 110;

class ShownBanner : public ::testing::Test {
 protected:
  // The banner must show in the frame that creates it; the assertion stops a test whose premise
  // does not hold.
  void SetUp() override {
    ads.begin_frame(1);
    ads.service->create_banner(6, 0);
    ASSERT_TRUE(ads.service->banner_showing());
  }
  AdHarness ads;
};

TEST_F(ShownBanner, IsNotModal) { EXPECT_FALSE(ads.service->modal()); }

struct Press {
  double x;
  double y;
  bool taken;
};

// WithParamInterface adds only the parameter, because ShownBanner already derives from Test and
// TestWithParam would bring in a second Test base.
class BannerPresses : public ShownBanner, public ::testing::WithParamInterface<Press> {};

TEST_P(BannerPresses, TakesOnlyPressesInItsStrip) {
  const Press& p = GetParam();
  EXPECT_EQ(ads.service->handle_pointer(down(p.x, p.y)), p.taken) << p.x << "," << p.y;
}

// The strip includes its first row and column but not the ones past its end: y 1170 and 1279 are
// taken, 1169 and 1280 are not; x 0 and 719 are taken, -1 and 720 are not.
INSTANTIATE_TEST_SUITE_P(Points, BannerPresses,
                         ::testing::Values(Press{360, kStripTop, true}, Press{0, 1279, true},
                                           Press{719, kStripTop + 50, true},
                                           Press{360, kStripTop - 1, false}, Press{360, 640, false},
                                           Press{360, 0, false}, Press{360, 1280, false},
                                           Press{-1, 1200, false}, Press{720, 1200, false}));

// A gesture belongs to whoever got its press. The first two events have no press before them; the
// next three begin at y 600, above the strip, so crossing it later changes nothing.
TEST_F(ShownBanner, MovesAndReleasesOutsideAGestureOfItsOwnAreNotTaken) {
  EXPECT_FALSE(ads.service->handle_pointer(move(360, 1200)));
  EXPECT_FALSE(ads.service->handle_pointer(up(360, 1200)));
  EXPECT_FALSE(ads.service->handle_pointer(down(360, 600)));
  EXPECT_FALSE(ads.service->handle_pointer(move(360, 1200)));
  EXPECT_FALSE(ads.service->handle_pointer(up(360, 1200))) << "the app's gesture, ending on it";
  EXPECT_TRUE(ads.device.urls.empty());
}

TEST_F(ShownBanner, AReleaseInTheStripOpensTheAdvertisedStorePage) {
  EXPECT_TRUE(ads.service->handle_pointer(down(300, 1200)));
  // The pointer travels 200 pixels but stays in the strip, so this is still a click: no limit on
  // distance applies here.
  EXPECT_TRUE(ads.service->handle_pointer(move(500, 1230)));
  EXPECT_TRUE(ads.device.urls.empty()) << "not on the press";
  EXPECT_TRUE(ads.service->handle_pointer(up(500, 1230)));
  EXPECT_EQ(ads.device.urls, std::vector<std::string>{kVelmoraPage});
  ads.run_frames(2, 3);  // input of frame 2, reported in frame 3
  const AdRecord* click = ads.last_of_type("banner_clicked");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->value("ad_unit", ""), "banner");
  EXPECT_TRUE(ads.service->banner_showing());
}

TEST_F(ShownBanner, AGestureThatLeavesTheStripStaysTakenAndOpensNothing) {
  EXPECT_TRUE(ads.service->handle_pointer(down(300, 1200)));
  // At y 700 the pointer is far above the strip, yet the event is taken, so the app never sees the
  // middle or end of a gesture whose press it did not get.
  EXPECT_TRUE(ads.service->handle_pointer(move(300, 700)));
  EXPECT_TRUE(ads.service->handle_pointer(up(300, 700)));
  EXPECT_TRUE(ads.device.urls.empty());
  EXPECT_FALSE(ads.service->handle_pointer(move(300, 1200))) << "the gesture is over";
}

TEST_F(ShownBanner, ACancelledGestureOpensNothing) {
  EXPECT_TRUE(ads.service->handle_pointer(down(300, 1200)));
  // The cancel is taken as part of the banner's gesture and ends it, which is why the release
  // after it finds no gesture and is refused.
  EXPECT_TRUE(ads.service->handle_pointer({PointerEvent::Kind::kCancel, 300, 1200}));
  EXPECT_FALSE(ads.service->handle_pointer(up(300, 1200)));
  EXPECT_TRUE(ads.device.urls.empty());
}

TEST_F(ShownBanner, RemovedItTakesNothingAndDrawsNothing) {
  ads.service->remove_banner();
  EXPECT_FALSE(ads.service->banner_showing());
  EXPECT_FALSE(ads.tap(360, 1200));
  FakeRenderer renderer;
  ads.service->draw(renderer);
  EXPECT_TRUE(renderer.sprites.empty());
  ads.begin_frame(2);
  EXPECT_NE(ads.last_of_type("banner_removed"), nullptr);
}

TEST_F(ShownBanner, DrawsOneStripAlongTheBottomEdge) {
  ads.service->create_banner(6, 0);  // again, as when another screen with a placement opens
  FakeRenderer renderer;
  ads.service->draw(renderer);
  const int strip_sprite = ads.sprites.find("ad_banner");
  // A second create_banner must not stack another strip on the first. Asserting the count also
  // makes sure there is a strip before the pointer to it is used.
  ASSERT_EQ(std::count_if(renderer.sprites.begin(), renderer.sprites.end(),
                          [&](const auto& s) { return s.sprite == strip_sprite; }),
            1);
  const auto* strip = renderer.find_sprite(strip_sprite);
  EXPECT_EQ(strip->x, 0);
  EXPECT_EQ(strip->y, kStripTop);
  EXPECT_EQ(strip->w, 720);
  EXPECT_EQ(strip->h, 110);
  for (const auto& text : renderer.texts) {
    EXPECT_TRUE(is_light(text.style.colour)) << text.utf8;
    EXPECT_GE(text.y, kStripTop) << text.utf8;
  }
}

TEST_F(ShownBanner, ReportsItsSizeAndPosition) {
  ads.begin_frame(2);
  const AdRecord* loaded = ads.last_of_type("banner_loaded");
  ASSERT_NE(loaded, nullptr);
  // The 6 and 0 are the arguments SetUp gave to create_banner. The default of -1 makes a missing
  // field fail too.
  EXPECT_EQ(loaded->value("size", -1), 6);
  EXPECT_EQ(loaded->value("position", -1), 0);
}

// Three house apps (the privacy row is no advert), one every 1800 frames.
TEST_F(ShownBanner, RotatesThroughTheHouseAppsEveryThirtySeconds) {
  // Runs the one frame it is given and names the app drawn in it, so callers must run the frames
  // between two calls themselves to keep the ticks consecutive.
  const auto title_drawn_in = [&](long frame) {
    ads.run_frames(frame, frame);
    FakeRenderer renderer;
    ads.service->draw(renderer);
    for (const char* title : {"Velmora", "Triskodal", "Galvidi"}) {
      if (renderer.drew_text(title)) return std::string(title);
    }
    return std::string("none");
  };
  EXPECT_EQ(title_drawn_in(2), "Velmora");
  ads.run_frames(3, 1799);
  EXPECT_EQ(title_drawn_in(1800), "Velmora");
  // The banner dates from frame 1, so the first app has frames 1 to 1800 and the next starts at
  // 1801. The third starts at 3601, and 5401 = 1 + 3 * 1800 is back at the first.
  EXPECT_EQ(title_drawn_in(1801), "Triskodal");
  ads.run_frames(1802, 3600);
  EXPECT_EQ(title_drawn_in(3601), "Galvidi");
  ads.run_frames(3602, 5400);
  EXPECT_EQ(title_drawn_in(5401), "Velmora");
}

TEST_F(ShownBanner, TheRotatedAppIsTheOneOpened) {
  ads.run_frames(2, 1801);
  ads.tap(360, 1200);
  EXPECT_EQ(ads.device.urls, std::vector<std::string>{kTriskodalPage});
}

TEST_F(ShownBanner, AnInterstitialCoversItAndTakesItsEvents) {
  ads.service->load_interstitial();
  // The load requested in frame 1 completes in the tick of frame 2, so the interstitial can be
  // shown only after this.
  ads.begin_frame(2);
  ads.service->show_interstitial();
  EXPECT_TRUE(ads.tap(360, 1200));
  ads.run_frames(3, 4);
  EXPECT_NE(ads.last_of_type("interstitial_clicked"), nullptr);
  EXPECT_EQ(ads.last_of_type("banner_clicked"), nullptr) << "the tap is the interstitial's";
  FakeRenderer renderer;
  ads.service->draw(renderer);
  ASSERT_GE(renderer.sprites.size(), 2u);
  EXPECT_EQ(renderer.sprites.front().sprite, ads.sprites.find("ad_banner"));
  const auto* cover = renderer.find_sprite(ads.sprites.find("ad_interstitial"));
  // Comparing the two addresses compares places in the renderer's list of drawn sprites: the cover
  // has to come after the strip to hide it.
  EXPECT_GT(cover, renderer.find_sprite(ads.sprites.find("ad_banner"))) << "drawn later";
}

}  // namespace
}  // namespace rp::test
