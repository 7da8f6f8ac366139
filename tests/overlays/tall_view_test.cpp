// The overlays on a view taller than 1280 rows (a phone taller than 9:16):
// the banner on the view's bottom edge, the interstitial over all of it, the
// dialog in its middle; and their controls large enough for a finger.
#include <gtest/gtest.h>

#include "ad_test_support.h"
#include "overlays/dialog/dialog_layout.h"
#include "overlays/dialog/in_app_dialog.h"
#include "overlays/local_ads/ad_layout.h"

namespace rp::test {
namespace {

constexpr double kTallView = 1599;                       // 412 x 915 CSS px
constexpr double kDown = (kTallView - kViewHeight) / 2;  // the dialog's move down

TEST(TallView, TheBannerTakesPressesOnTheViewsBottomEdgeOnly) {
  AdHarness ads;
  ads.service->set_view_height(kTallView);
  ads.begin_frame(1);
  ads.service->create_banner(6, 0);
  EXPECT_TRUE(ads.service->handle_pointer(down(360, kTallView - 1)));
  EXPECT_TRUE(ads.service->handle_pointer(up(360, kTallView - 1)));
  EXPECT_EQ(ads.device.urls, std::vector<std::string>{kVelmoraPage});
  EXPECT_FALSE(ads.service->handle_pointer(down(360, kViewHeight - 50)))
      << "where a 1280-row view's banner stood";
}

TEST(TallView, TheInterstitialCoversTheWholeView) {
  AdHarness ads;
  ads.service->set_view_height(kTallView);
  ads.service->load_interstitial();
  ads.begin_frame(1);
  ads.service->show_interstitial();
  FakeRenderer renderer;
  ads.service->draw(renderer);
  ASSERT_FALSE(renderer.sprites.empty());
  EXPECT_EQ(renderer.sprites.front().y, 0);
  EXPECT_EQ(renderer.sprites.front().h, kTallView);
}

TEST(TallView, TheDialogStandsInTheMiddleAndItsControlMovesWithIt) {
  const SpriteTable sprites = overlay_sprites();
  InAppDialog dialog{sprites, nullptr};
  dialog.set_view_height(kTallView);
  dialog.show("x");
  const double x = kDialogClose.x + kDialogClose.w / 2;
  const double y = kDialogClose.y + kDialogClose.h / 2;
  EXPECT_TRUE(dialog.handle_pointer(down(x, y)));
  EXPECT_TRUE(dialog.handle_pointer(up(x, y)));
  EXPECT_TRUE(dialog.showing()) << "the control is no longer there";
  EXPECT_TRUE(dialog.handle_pointer(down(x, y + kDown)));
  EXPECT_TRUE(dialog.handle_pointer(up(x, y + kDown)));
  EXPECT_FALSE(dialog.showing());
}

// 44 CSS px on a phone 412 CSS px wide, whose 720 view units span 412 px.
TEST(FingerSizedControls, OverlayControlsAreAtLeast44CssPxOnA412PxPhone) {
  constexpr double kSmallest = 44.0 * kViewWidth / 412;
  struct Control {
    const char* name;
    ViewRect area;
  };
  const Control controls[] = {
      {"interstitial close", kAdCloseControl},
      {"dialog close", kDialogClose},
      {"banner", banner_strip(kViewHeight)},
  };
  for (const Control& c : controls) {
    EXPECT_GE(c.area.w, kSmallest) << c.name;
    EXPECT_GE(c.area.h, kSmallest) << c.name;
  }
}

}  // namespace
}  // namespace rp::test
