/*
 * Checks when a requested interstitial counts as loaded, when that is reported, and how requests
 * and showing change the state. The load behaviour given to the harness sets the delay in frames,
 * or that no load ever completes. The loaded flag is read right after begin_frame, as a handler
 * would see it, while the matching record arrives one poll later. Because of that gap the tests
 * run extra frames before they count records.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ad_test_support.h"

namespace rp::test {
namespace {

// Frame convention: tick(F) starts frame F, then the app's handlers run. A
// request made in the handlers of frame F is asked about in the handlers of
// later frames, i.e. after their tick.
struct LoadCase {
  const char* mode;
  long request_frame;  // 0: launch, before the first tick
  long loaded_frame;   // first frame whose handlers see it loaded; -1: never
};

class InterstitialLoadTiming : public ::testing::TestWithParam<LoadCase> {};

TEST_P(InterstitialLoadTiming, LoadedFlagTurnsOnInTheRightFrame) {
  const LoadCase& c = GetParam();
  // The parse result is dereferenced unchecked, so each mode in the list below has to be one that
  // parse accepts.
  AdHarness ads(*LoadBehaviour::parse(c.mode));
  // For request frame 0 the range 1 to 0 is empty, so the request comes before any tick, as at
  // launch.
  ads.run_frames(1, c.request_frame);
  ads.service->load_interstitial();
  // True only for a delay of 0, where the request itself completes the load without waiting for a
  // tick.
  const bool at_once = c.loaded_frame == c.request_frame;
  EXPECT_EQ(ads.service->interstitial_loaded(), at_once) << "in the requesting frame";
  // Far past the longest delay in the list, 90 frames: it shows that the flag stays on once set,
  // and gives a load that must never complete time to do so wrongly.
  const long horizon = c.request_frame + 400;
  for (long f = c.request_frame + 1; f <= horizon; ++f) {
    ads.begin_frame(f);
    const bool expected = c.loaded_frame >= 0 && f >= c.loaded_frame;
    ASSERT_EQ(ads.service->interstitial_loaded(), expected) << c.mode << " frame " << f;
  }
  const auto* record = ads.last_of_type("interstitial_loaded");
  if (c.loaded_frame < 0) {
    EXPECT_EQ(record, nullptr);
    return;
  }
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->value("ad_unit", ""), "interstitial");
  // Reported asynchronously: by the poll of the frame after the load.
  for (const Delivered& d : ads.delivered) {
    if (d.record["type"] == "interstitial_loaded") {
      EXPECT_EQ(d.frame, c.loaded_frame + 1);
    }
  }
}

// The loaded frame is the request frame plus the delay: after:3 asked in frame 10 gives 13. The
// plain "loaded" mode behaves like a delay of 1.
INSTANTIATE_TEST_SUITE_P(Modes, InterstitialLoadTiming,
                         ::testing::Values(LoadCase{"loaded", 0, 1}, LoadCase{"loaded", 7, 8},
                                           LoadCase{"after:1", 7, 8}, LoadCase{"after:0", 5, 5},
                                           LoadCase{"after:3", 10, 13}, LoadCase{"after:90", 0, 90},
                                           LoadCase{"after:90", 1, 91}, LoadCase{"never", 0, -1},
                                           LoadCase{"never", 3, -1}),
                         [](const auto& info) {
                           std::string name = info.param.mode;
                           // Test names may hold only letters, digits and underscores, so the
                           // colon goes. The request frame is added because modes repeat: after:90
                           // asked in frame 1 becomes after_90_at_1.
                           std::replace(name.begin(), name.end(), ':', '_');
                           return name + "_at_" + std::to_string(info.param.request_frame);
                         });

TEST(InterstitialLoad, ASecondRequestWhileLoadingChangesNothing) {
  AdHarness ads(LoadBehaviour{10});
  ads.begin_frame(1);
  ads.service->load_interstitial();
  ads.run_frames(2, 5);
  // The first request, made in frame 1 with a delay of 10, is due in frame 11. Had this one
  // restarted the wait, the load would come in frame 15; had it queued a load of its own, a second
  // record would turn up by frame 40.
  ads.service->load_interstitial();
  ads.run_frames(6, 10);
  EXPECT_FALSE(ads.service->interstitial_loaded());
  ads.begin_frame(11);
  EXPECT_TRUE(ads.service->interstitial_loaded());
  ads.run_frames(12, 40);
  const auto types = ads.delivered_types();
  EXPECT_EQ(std::count(types.begin(), types.end(), "interstitial_loaded"), 1);
}

TEST(InterstitialLoad, ARequestWhileLoadedLoadsNoSecondOne) {
  AdHarness ads(LoadBehaviour{1});
  ads.service->load_interstitial();
  ads.run_frames(1, 3);
  // The interstitial has been loaded since frame 1 and not shown, so this request has nothing to
  // do and must add no second record.
  ads.service->load_interstitial();
  ads.run_frames(4, 10);
  const auto types = ads.delivered_types();
  EXPECT_EQ(std::count(types.begin(), types.end(), "interstitial_loaded"), 1);
}

TEST(InterstitialLoad, ShowingUsesTheLoadUp) {
  AdHarness ads(LoadBehaviour{1});
  ads.service->load_interstitial();
  ads.begin_frame(1);
  ASSERT_TRUE(ads.service->interstitial_loaded());
  ads.service->show_interstitial();
  EXPECT_TRUE(ads.service->interstitial_showing());
  // Showing clears the flag at once, in the same frame, so a second show would need a new load.
  EXPECT_FALSE(ads.service->interstitial_loaded());
  ads.run_frames(2, 20);
  EXPECT_FALSE(ads.service->interstitial_loaded()) << "no replacement without a request";
  // The first interstitial is still open here; a load for the next one does not wait for it to
  // close.
  ads.service->load_interstitial();
  ads.begin_frame(21);
  EXPECT_TRUE(ads.service->interstitial_loaded()) << "a new request while one is shown";
}

TEST(InterstitialLoad, ShowWithNothingLoadedShowsNothing) {
  // An empty delay means that the load never completes, so the request below stays open.
  AdHarness ads(LoadBehaviour{std::nullopt});
  ads.service->load_interstitial();
  ads.begin_frame(1);
  ads.service->show_interstitial();
  EXPECT_FALSE(ads.service->interstitial_showing());
  EXPECT_FALSE(ads.service->modal());
  FakeRenderer renderer;
  ads.service->draw(renderer);
  EXPECT_TRUE(renderer.sprites.empty());
  EXPECT_TRUE(renderer.texts.empty());
  ads.begin_frame(2);
  // Comparing the whole list also proves that no loaded or shown record was sent.
  EXPECT_EQ(ads.delivered_types(), std::vector<std::string>{"interstitial_not_ready"});
}

}  // namespace
}  // namespace rp::test
