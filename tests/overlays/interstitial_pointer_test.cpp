/*
 * Puts an interstitial on screen through AdHarness, sends it pointer events or harness calls, and
 * checks the result in the service's state, the opened URLs, the delivered records and the sprites
 * drawn. A gesture takes effect at its release, and only when press and release both fall on the
 * close control or both on the body. Records are looked for only after further frames have run, so
 * the tests call run_frames before asking for them. While the advert shows, it takes pointer
 * events wherever they land.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ad_test_support.h"
#include "overlays/local_ads/ad_layout.h"

namespace rp::test {
namespace {

constexpr double kCloseX = 660;  // centre of the close control
constexpr double kCloseY = 60;

class ShownInterstitial : public ::testing::Test {
 protected:
  void SetUp() override {
    // The load is asked for before frame 1 begins and the show comes after it. A failed ASSERT
    // here makes GoogleTest skip the test body, so no test runs without an advert up.
    ads.service->load_interstitial();
    ads.begin_frame(1);
    ads.service->show_interstitial();
    ASSERT_TRUE(ads.service->interstitial_showing());
  }
  AdHarness ads;
};

TEST_F(ShownInterstitial, IsModalAndTakesEveryPointerEvent) {
  EXPECT_TRUE(ads.service->modal());
  // Two of these points, (-50, 90) and (800, 1400), lie outside the 720 by 1280 view, and the last
  // move comes with no press held. Neither press is on the close control, so nothing here closes
  // the advert midway.
  const PointerEvent events[] = {down(0, 0),    move(719, 1279), up(360, 1200),   down(10, 1275),
                                 move(-50, 90), up(800, 1400),   move(kCloseX, 5)};
  for (const PointerEvent& e : events) {
    EXPECT_TRUE(ads.service->handle_pointer(e)) << e.x << "," << e.y;
  }
}

TEST_F(ShownInterstitial, PressAndReleaseOnTheCloseControlCloseIt) {
  // The tap lands at (690, 30), well off the centre, so the control must react over an area and
  // not just at its middle.
  EXPECT_TRUE(ads.tap(kCloseX + 30, kCloseY - 30));
  EXPECT_FALSE(ads.service->interstitial_showing());
  EXPECT_FALSE(ads.service->modal());
  EXPECT_TRUE(ads.device.urls.empty());
  ads.run_frames(2, 3);  // input of frame 2, reported in frame 3
  EXPECT_NE(ads.last_of_type("interstitial_closed"), nullptr);
  FakeRenderer renderer;
  ads.service->draw(renderer);
  EXPECT_TRUE(renderer.sprites.empty());
}

// With `closes` and `opens_store` both false, the gesture is taken but has no effect.
struct Gesture {
  const char* name;
  PointerEvent press;
  PointerEvent release;
  bool closes;
  bool opens_store;
};

class InterstitialGestures : public ShownInterstitial,
                             public ::testing::WithParamInterface<Gesture> {};

TEST_P(InterstitialGestures, ActOnlyWherePressAndReleaseAgree) {
  const Gesture& g = GetParam();
  EXPECT_TRUE(ads.service->handle_pointer(g.press));
  // The pointer passes through the middle of the body in each case. "close_close" must still
  // close, so only the end points of a gesture count, not its path.
  EXPECT_TRUE(ads.service->handle_pointer(move(360, 640)));
  EXPECT_TRUE(ads.service->handle_pointer(g.release));
  EXPECT_EQ(ads.service->interstitial_showing(), !g.closes);
  if (g.opens_store) {
    EXPECT_EQ(ads.device.urls, std::vector<std::string>{kVelmoraPage});
  } else {
    EXPECT_TRUE(ads.device.urls.empty());
  }
}

// "beside_close" presses 4 units left of the control's edge, which already counts as body and
// opens the store. "bottom_strip" shows that the body reaches down to y 1250.
INSTANTIATE_TEST_SUITE_P(
    Gestures, InterstitialGestures,
    ::testing::Values(Gesture{"close_close", down(kCloseX, kCloseY), up(kCloseX, kCloseY), true,
                              false},
                      Gesture{"close_body", down(kCloseX, kCloseY), up(360, 640), false, false},
                      Gesture{"body_close", down(360, 640), up(kCloseX, kCloseY), false, false},
                      Gesture{"body_body", down(360, 640), up(370, 900), false, true},
                      Gesture{"beside_close", down(kAdCloseControl.x - 4, kCloseY),
                              up(kAdCloseControl.x - 4, kCloseY), false, true},
                      Gesture{"bottom_strip", down(360, 1250), up(360, 1250), false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The cancel drops the press, so the release that follows has nothing to agree with, although it
// is at the same point and is still taken.
TEST_F(ShownInterstitial, ACancelledPressOnTheCloseControlDoesNotClose) {
  EXPECT_TRUE(ads.service->handle_pointer(down(kCloseX, kCloseY)));
  EXPECT_TRUE(ads.service->handle_pointer({PointerEvent::Kind::kCancel, kCloseX, kCloseY}));
  EXPECT_TRUE(ads.service->handle_pointer(up(kCloseX, kCloseY)));
  EXPECT_TRUE(ads.service->interstitial_showing());
}

TEST_F(ShownInterstitial, ATapOnTheBodyReportsTheClickAndStaysUp) {
  EXPECT_TRUE(ads.tap(360, 640));
  EXPECT_TRUE(ads.service->interstitial_showing());
  ads.run_frames(2, 3);
  const AdRecord* click = ads.last_of_type("interstitial_clicked");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->value("app", ""), "Velmora");
}

TEST_F(ShownInterstitial, CloseFromTheHarnessClosesIt) {
  ads.service->close_interstitial();
  EXPECT_FALSE(ads.service->interstitial_showing());
  ads.service->close_interstitial();  // already closed: nothing more
  ads.run_frames(2, 3);
  const auto types = ads.delivered_types();
  // Two close calls must give exactly one record, so this counts the records instead of looking
  // for the last one.
  EXPECT_EQ(std::count(types.begin(), types.end(), "interstitial_closed"), 1);
}

// The press ties the whole gesture to the advert. After the close, its move and release are still
// taken, so the app never sees a release without its press; only a new press gets through.
TEST_F(ShownInterstitial, AGestureBegunOnItEndsOnItAfterAHarnessClose) {
  EXPECT_TRUE(ads.service->handle_pointer(down(360, 640)));
  ads.service->close_interstitial();
  EXPECT_TRUE(ads.service->handle_pointer(move(360, 650)));
  EXPECT_TRUE(ads.service->handle_pointer(up(360, 650)));
  EXPECT_TRUE(ads.device.urls.empty()) << "no click on an advert that is gone";
  EXPECT_FALSE(ads.service->handle_pointer(down(360, 640))) << "the next gesture is the app's";
}

TEST_F(ShownInterstitial, TheNextLoadAdvertisesTheNextApp) {
  ads.service->close_interstitial();
  ads.service->load_interstitial();
  // As in SetUp, a new frame begins between load and show. The first advert was Velmora, so this
  // second one must open the Triskodal page.
  ads.begin_frame(2);
  ads.service->show_interstitial();
  ads.tap(360, 640);
  EXPECT_EQ(ads.device.urls, std::vector<std::string>{kTriskodalPage});
}

TEST_F(ShownInterstitial, DrawsFullWindowWithTheCloseControlTopRight) {
  FakeRenderer renderer;
  ads.service->draw(renderer);
  const auto* body = renderer.find_sprite(ads.sprites.find("ad_interstitial"));
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->x, 0);
  EXPECT_EQ(body->y, 0);
  EXPECT_EQ(body->w, 720);
  EXPECT_EQ(body->h, 1280);
  const auto* close = renderer.find_sprite(ads.sprites.find("ad_close"));
  ASSERT_NE(close, nullptr);
  // The recorded x and y are the sprite's top-left corner, hence the added half size: a sprite 72
  // wide centred on 660 starts at 624.
  EXPECT_EQ(close->x + close->w / 2, kCloseX);
  EXPECT_EQ(close->y + close->h / 2, kCloseY);
  // This compares addresses: find_sprite points into `sprites`, so equality means that the very
  // last sprite drawn is the close control.
  EXPECT_EQ(close, &renderer.sprites.back()) << "the close control is drawn on top";
  EXPECT_NE(renderer.find_sprite(ads.sprites.find("go_velmora")), nullptr);
  EXPECT_TRUE(renderer.drew_text("Velmora"));
  for (const auto& text : renderer.texts) {
    EXPECT_TRUE(is_light(text.style.colour)) << "light text on the dark art: " << text.utf8;
  }
}

}  // namespace
}  // namespace rp::test
