#include <gtest/gtest.h>

#include "ad_test_support.h"

namespace rp::test {
namespace {

// A run like the app's: launch in frame 0, a banner and an interstitial
// later, closed by the harness and a click on the banner. Handler calls of
// frame F come after begin_frame(F); input of frame F before it.
class RecordedRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ads.service->init();
    ads.service->load_interstitial();
    EXPECT_TRUE(ads.service->poll_events().empty()) << "nothing before the first frame";
    ads.begin_frame(1);
    ads.begin_frame(2);
    ads.service->create_banner(6, 0);
    ads.begin_frame(3);
    ads.service->show_interstitial();
    ads.service->show_interstitial();  // nothing left to show
    // Input of frame 4 comes after its tick, as in the frame loop.
    ads.begin_frame(4);
    ads.service->close_interstitial();
    ads.tap(100, 1250);
    ads.service->remove_banner();
    ads.run_frames(5, 8);
  }
  AdHarness ads{LoadBehaviour{1}};
};

TEST_F(RecordedRun, EveryRecordIsAnObjectWithAType) {
  ASSERT_FALSE(ads.delivered.empty());
  for (const Delivered& d : ads.delivered) {
    ASSERT_TRUE(d.record.is_object()) << d.record.dump();
    ASSERT_TRUE(d.record.contains("type")) << d.record.dump();
    EXPECT_TRUE(d.record["type"].is_string()) << d.record.dump();
  }
}

TEST_F(RecordedRun, RecordsArriveInOrderOnTheFrameAfterTheirEvent) {
  const std::vector<std::pair<long, std::string>> expected = {
      {1, "initialized"},        {2, "interstitial_loaded"},    {3, "banner_loaded"},
      {4, "interstitial_shown"}, {4, "interstitial_not_ready"}, {5, "interstitial_closed"},
      {5, "banner_clicked"},     {5, "banner_removed"}};
  std::vector<std::pair<long, std::string>> got;
  for (const Delivered& d : ads.delivered) got.emplace_back(d.frame, d.record.value("type", ""));
  EXPECT_EQ(got, expected);
  for (const Delivered& d : ads.delivered) {
    EXPECT_EQ(d.record.value("frame", -1L), d.frame - 1) << d.record.dump();
  }
}

// The loop hands over a frame's input after that frame's tick; a click in
// frame 10 is reported in frame 11.
TEST(AdRecords, InputIsReportedTheFrameAfterIt) {
  AdHarness ads;
  ads.service->create_banner(6, 0);
  ads.run_frames(1, 9);
  ads.delivered.clear();
  for (long f = 10; f <= 12; ++f) {
    ads.service->tick(f);
    if (f == 10) ads.tap(360, 1200);
    for (AdRecord& r : ads.service->poll_events()) ads.delivered.push_back({f, std::move(r)});
  }
  ASSERT_EQ(ads.delivered.size(), 1u);
  EXPECT_EQ(ads.delivered[0].frame, 11);
  EXPECT_EQ(ads.delivered[0].record.value("type", ""), "banner_clicked");
  EXPECT_EQ(ads.delivered[0].record.value("frame", -1L), 10);
}

TEST_F(RecordedRun, APollTakesEachRecordOnce) { EXPECT_TRUE(ads.service->poll_events().empty()); }

TEST_F(RecordedRun, TheBannerClickNamesTheApp) {
  const AdRecord* click = ads.last_of_type("banner_clicked");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->value("app", ""), "Velmora");
  EXPECT_EQ(click->value("url", ""), kVelmoraPage);
}

TEST(AdRecords, SameCallsGiveTheSameRecords) {
  const auto run = [] {
    AdHarness ads(LoadBehaviour{5});
    ads.service->init();
    ads.service->load_interstitial();
    ads.service->create_banner(6, 0);
    ads.run_frames(1, 4000);
    ads.service->show_interstitial();
    ads.tap(360, 640);
    ads.run_frames(4001, 4002);
    std::string dump;
    for (const Delivered& d : ads.delivered) dump += std::to_string(d.frame) + d.record.dump();
    return dump;
  };
  EXPECT_EQ(run(), run());
}

TEST(AdRecords, WithoutHouseAppsTheServiceStillWorks) {
  SpriteTable sprites = overlay_sprites();
  FakeDevice device;
  LocalAdService ads(sprites, device, {}, kStore, LoadBehaviour{1});
  ads.load_interstitial();
  ads.create_banner(6, 0);
  ads.tick(1);
  ads.show_interstitial();
  ASSERT_TRUE(ads.interstitial_showing());
  ads.handle_pointer(down(360, 640));
  ads.handle_pointer(up(360, 640));
  FakeRenderer renderer;
  ads.draw(renderer);
  EXPECT_TRUE(device.urls.empty());
  ads.tick(2);
  EXPECT_FALSE(ads.poll_events().empty());
}

}  // namespace
}  // namespace rp::test
