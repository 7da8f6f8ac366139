/*
 * Checks the buttons that open web addresses, from their data file to the calls they cause. One
 * table of cases gives each button's moment of action, its click and its address; the data test
 * compares the order of links.json with it, and the button test builds a pointer script from it
 * and reads the trace back by the same frame arithmetic. The last test damages a copy of the data
 * and expects the program to refuse it before any frame runs.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "navigation_test_support.h"

namespace rp::test {
namespace {

const char* const kStore = "https://store.example.test";
const char* const kMaker = "https://maker.example.test";

enum class Acts { kOnPress, kOnRelease, kNever };
// Says where the click stands in relation to open_url within the same frame; kNone means that the
// button is silent.
enum class Click { kBefore, kAfter, kNone };

struct LinkCase {
  const char* type;
  Acts acts;
  Click click;
  std::string url;  // empty: opens nothing
};

std::string store_page(const std::string& package) {
  return std::string(kStore) + "/store/apps/details?id=" + package;
}

// The order of the rows matters: it must match links.json, it sets the frames in which each button
// is tried, and it is the order expected of the opened addresses.
const std::vector<LinkCase>& link_cases() {
  static const std::vector<LinkCase> kCases = {
      {"go_velmora", Acts::kOnRelease, Click::kBefore, store_page("com.quembri.velmora")},
      {"go_triskodal", Acts::kOnRelease, Click::kAfter, store_page("com.quembri.triskodal")},
      {"go_pandilo", Acts::kOnRelease, Click::kBefore, store_page("com.quembri.pandilo")},
      {"go_morvasten", Acts::kOnRelease, Click::kBefore, store_page("com.quembri.morvasten")},
      {"go_quennel", Acts::kOnRelease, Click::kAfter, store_page("com.quembri.quennel")},
      {"go_sarbitola", Acts::kOnRelease, Click::kBefore, store_page("com.quembri.sarbitola")},
      {"go_lumetra", Acts::kOnRelease, Click::kBefore, store_page("com.quembri.lumetra")},
      {"go_dorvikset", Acts::kOnRelease, Click::kBefore, store_page("com.quembri.dorvikset")},
      {"go_fennaro", Acts::kOnRelease, Click::kBefore, store_page("com.quembri.fennaro")},
      {"quennel_o", Acts::kOnPress, Click::kNone, store_page("com.companyname.galvidi")},
      {"privecy_policy_o", Acts::kOnPress, Click::kNone,
       std::string(kMaker) + "/PrivacyPolicyPlimbarto.txt"},
      {"share_app_o", Acts::kNever, Click::kNone, ""},
  };
  return kCases;
}

// A link added to, removed from or moved in the data file fails here until the table above
// follows, so no button goes untried.
TEST(LinkData, FileListsEveryLinkButtonInOrder) {
  std::ifstream in(source_data_dir() / "links.json");
  const Json doc = Json::parse(in);
  std::vector<std::string> types;
  for (const Json& row : doc.at("links")) types.push_back(row.at("type"));
  std::vector<std::string> expected;
  for (const LinkCase& c : link_cases()) expected.push_back(c.type);
  EXPECT_EQ(types, expected);
}

// Every link button in one run on first_page, each tried two ways: pressed on
// it and released elsewhere, then pressed elsewhere and released on it. No
// link stops a sound, changes screen or counts towards adverts. (No screen
// holds both links and pads, so no loop can play while a link is pressed.)
TEST(LinkButtons, EachOpensItsAddressOnceWithItsClickAtItsOwnMoment) {
  const std::pair<double, double> off = {710, 665};  // nothing reacts there
  // Each button owns eight frames from b, of which the last gesture ends at b + 6, leaving b + 7
  // to show a late effect. The first button has frames 2 to 9, the second 10 to 17.
  constexpr long kStride = 8;
  std::string script;
  for (std::size_t i = 0; i < link_cases().size(); ++i) {
    const long b = 2 + static_cast<long>(i) * kStride;
    const auto on = where("first_page", link_cases()[i].type);
    script += pointer_event(b, "down", on.first, on.second);
    script += pointer_event(b + 1, "move", off.first, off.second);
    script += pointer_event(b + 2, "up", off.first, off.second);
    // Second try, with the press off the button: a button that acts on release opens its link at b
    // + 6, while one that acts on press must stay quiet.
    script += pointer_event(b + 4, "down", off.first, off.second);
    script += pointer_event(b + 5, "move", on.first, on.second);
    script += pointer_event(b + 6, "up", on.first, on.second);
  }
  // With twelve buttons this is 2 + 12 * 8 = 98, one frame past the last button's share.
  const long last = 2 + static_cast<long>(link_cases().size()) * kStride;

  HeadlessRun run;
  run.start_screen("first_page").arg("--store").arg(kStore).arg("--maker-server").arg(kMaker);
  run.frames(last).input(script);
  ASSERT_EQ(run.run(), 0) << run.stderr_text();

  const int click = click_sound_index();
  for (std::size_t i = 0; i < link_cases().size(); ++i) {
    const LinkCase& c = link_cases()[i];
    SCOPED_TRACE(c.type);
    const long b = 2 + static_cast<long>(i) * kStride;
    // For a button that never acts, -1 matches no frame, so all eight of its frames must be empty.
    const long acting_frame = c.acts == Acts::kOnPress     ? b
                              : c.acts == Acts::kOnRelease ? b + 6
                                                           : -1;
    for (long f = b; f < b + kStride; ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      std::vector<std::string> expected;
      if (f == acting_frame) {
        if (c.click == Click::kBefore) expected.push_back("play");
        expected.push_back("open_url");
        if (c.click == Click::kAfter) expected.push_back("play");
      }
      // The comparison includes the order of calls. stop_all and goto are asked for but never
      // expected, so either of them appearing in a button's frames is a failure.
      EXPECT_EQ(ops_among(run, f, {"play", "open_url", "stop_all", "goto"}), expected);
      if (f != acting_frame) continue;
      EXPECT_EQ(run.calls(f, "open_url").at(0).at("url"), c.url);
      for (const Json& p : run.calls(f, "play")) {
        EXPECT_EQ(p.at("sound"), click);
        EXPECT_EQ(p.at("loop"), false);
        EXPECT_EQ(p.at("priority"), 1);
      }
    }
  }
  // Each address once over the whole run; adverts untouched throughout.
  std::vector<std::string> opened;
  for (const auto& [f, call] : run.all_calls("open_url")) opened.push_back(call.at("url"));
  std::vector<std::string> expected;
  for (const LinkCase& c : link_cases()) {
    if (!c.url.empty()) expected.push_back(c.url);
  }
  // Compares the whole run, so a second opening, or one outside a button's own frames, shows up as
  // an extra entry.
  EXPECT_EQ(opened, expected);
  for (long f = 0; f <= last; ++f) EXPECT_EQ(run.frame(f).at("state").at("adverts"), 2);
}

TEST(LinkTableErrors, BadPackageIdIsBadData) {
  // One id would add a query parameter to the store address, one holds path characters, and one is
  // empty.
  for (const char* bad : {"com.quembri.x&y=1", "../x", ""}) {
    SCOPED_TRACE(std::string("package \"") + bad + "\"");
    HeadlessRun run;
    // The edit is made on a copy, so the data that the other tests read stays as it is.
    const auto data = copy_data_dir(run.folder());
    Json doc;
    {
      // The inner block closes the file before the same path is opened for writing.
      std::ifstream in(data / "links.json");
      doc = Json::parse(in);
    }
    doc["links"][0]["package"] = bad;
    {
      // Leaving this block flushes and closes the file, so the program finds it complete.
      std::ofstream out(data / "links.json");
      out << doc.dump(2);
    }
    run.data_dir(data).start_screen("first_page").frames(2);
    EXPECT_EQ(run.run(), 3);
    EXPECT_NE(run.stderr_text().find("links.json"), std::string::npos) << run.stderr_text();
    EXPECT_NE(run.stderr_text().find("links[0]"), std::string::npos) << run.stderr_text();
    // Bad data has to stop the program before it traces a single frame; the message must name both
    // the file and the row.
    EXPECT_TRUE(run.trace().empty());
  }
}

}  // namespace
}  // namespace rp::test
