#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ads_record_checks.h"
#include "navigation_test_support.h"

namespace rp::test {
namespace {

const std::set<std::string> kPlacementOps = {"ads_remove_banner", "ads_interstitial_loaded",
                                             "ads_show_interstitial", "ads_load_interstitial",
                                             "ads_create_banner"};

// Entering room9_ymani first finds nothing loaded (a load is asked for), the
// second time finds the interstitial ready and shows it; the banner goes
// either way and the screen's own banner placement puts it back after.
TEST(InterstitialPlacement, RemovesTheBannerThenShowsOrRequestsAndLeavesAdvertsAlone) {
  std::string script = tap(2, where("room9_ymani", "iraq_blo_s"));
  script += tap(5, where("room3_iraqy", "ymani_b_o"));
  script += "7 close-ad\n";
  HeadlessRun run;
  run.start_screen("room9_ymani").ads("loaded").frames(9).input(script);
  ASSERT_EQ(run.run(), 0) << run.stderr_text();

  EXPECT_EQ(ops_among(run, 0, kPlacementOps),
            (std::vector<std::string>{"ads_remove_banner", "ads_interstitial_loaded",
                                      "ads_load_interstitial", "ads_create_banner"}));
  EXPECT_EQ(run.calls(0, "ads_interstitial_loaded").at(0).at("result"), false);
  ASSERT_EQ(run.frame(3).at("screen"), "room3_iraqy");
  ASSERT_EQ(run.frame(6).at("screen"), "room9_ymani");
  EXPECT_EQ(ops_among(run, 6, kPlacementOps),
            (std::vector<std::string>{"ads_remove_banner", "ads_interstitial_loaded",
                                      "ads_show_interstitial", "ads_create_banner"}));
  EXPECT_EQ(run.calls(6, "ads_interstitial_loaded").at(0).at("result"), true);
  for (const auto& [f, call] : run.all_calls("ads_create_banner")) {
    EXPECT_EQ(call.at("size"), 6);
    EXPECT_EQ(call.at("position"), 0);
  }
  // Only the Iraqi press counted.
  for (long f = 0; f <= 9; ++f) {
    EXPECT_EQ(run.frame(f).at("state").at("adverts"), f < 2 ? 2 : 3) << "frame " << f;
  }
  expect_typed_records_logged(run);
}

// The stand-in names the advertised app in its banner record: an app title
// with quotes, a backslash and line breaks must still give one valid line.
TEST(BannerPlacement, RecordWithQuotesAndLineBreaksGivesOneJsonLine) {
  HeadlessRun run;
  const auto data = copy_data_dir(run.folder());
  const std::string title = "Vel\"mo\nra\\ \r\ttitle \xC3\xA9";
  Json doc;
  {
    std::ifstream in(data / "links.json");
    doc = Json::parse(in);
  }
  for (Json& row : doc["links"]) row["title"] = title;
  {
    std::ofstream out(data / "links.json");
    out << doc.dump(2);
  }
  run.data_dir(data).start_screen("first_page").ads("loaded").frames(3);
  ASSERT_EQ(run.run(), 0) << run.stderr_text();

  std::size_t with_title = 0;
  for (const auto& [f, call] : run.all_calls("ads_event")) {
    if (call.at("record").value("app", "") == title) ++with_title;
  }
  ASSERT_GE(with_title, 1u) << "no record carried the title";
  expect_typed_records_logged(run);
  EXPECT_EQ(run.all_calls("log").size(), run.all_calls("ads_event").size());
}

}  // namespace
}  // namespace rp::test
