/*
 * Checks the advert object types and the advert counter against a fake service that records each
 * call as text. The fixture registers the types over a world with no screens, and each placement
 * test looks a type up by name and calls its handlers directly, so no frame is run. Results are
 * read from the recorded calls, the log lines, the instance's variables and the shared counter.
 * The fake and the log keep their entries for the life of a test, so table-driven tests clear them
 * before each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/advert_tick.h"
#include "ads/placement_types.h"
#include "context/handler_context.h"
#include "runtime/instance.h"
#include "runtime/type_registry.h"
#include "runtime/world.h"

namespace rp {
namespace {

// An advertising service that writes down what the app asks of it.
class FakeAds final : public AdService {
 public:
  void init() override { calls.push_back("init"); }
  void load_interstitial() override { calls.push_back("load"); }
  // The question is recorded as well as answered, so a test can see that a handler asked before it
  // showed or requested an advert.
  bool interstitial_loaded() override {
    calls.push_back("loaded?");
    return loaded;
  }
  void show_interstitial() override { calls.push_back("show"); }
  void create_banner(int size_kind, int position) override {
    calls.push_back("banner " + std::to_string(size_kind) + " " + std::to_string(position));
  }
  void remove_banner() override { calls.push_back("remove banner"); }
  std::vector<AdRecord> poll_events() override { return {}; }

  bool loaded = false;
  std::vector<std::string> calls;
};

class FakeLog final : public DebugLog {
 public:
  void line(const std::string& text) override { lines.push_back(text); }
  std::vector<std::string> lines;
};

// The app's object types for adverts, over a world with no screens.
class AdvertTypes : public ::testing::Test {
 protected:
  // Members are built in declaration order, so everything the context is given stands above it in
  // the class. The counter starts at 2, neither zero nor the threshold, so that a placement which
  // counted or reset would be noticed.
  AdvertTypes() : context{world, state, services(), settings, catalogue, sounds, links} {
    state.adverts = 2;
    register_advert_types(types, context);
  }

  Services services() {
    Services s;
    s.ads = &ads;
    s.log = &log;
    return s;
  }

  const ObjectType& type(const std::string& name) {
    const ObjectType* t = types.find(name);
    EXPECT_NE(t, nullptr) << name;
    return *t;
  }

  FakeAds ads;
  FakeLog log;
  TypeRegistry types;
  SpriteTable sprites;
  LayoutSet layouts;
  World world{types, sprites, layouts};
  SharedState state;
  AppSettings settings;
  Catalogue catalogue;
  SoundList sounds;
  std::vector<LinkRow> links;
  HandlerContext context;
  Instance self;
};

TEST_F(AdvertTypes, BannerPlacementCreatesTheBannerWithItsFieldsSet) {
  // Set before the creation handler runs, because the handler copies it into the instance's
  // displayHeight.
  context.display_height = 2400;
  type("Obj_AdMob_Banner_down").on_create(self);
  EXPECT_EQ(ads.calls, (std::vector<std::string>{"banner 6 0"}));
  EXPECT_EQ(self.text["status"], "UNKNOWN");
  EXPECT_EQ(self.text["type"], "UNKNOWN");
  EXPECT_EQ(self.text["text"], "Banner");
  // The same 6 that went to the service as the size kind in "banner 6 0".
  EXPECT_EQ(self.num["banner_type"], 6);
  EXPECT_EQ(self.num["displayHeight"], 2400);
  EXPECT_EQ(self.num["pressed"], 0);
  EXPECT_EQ(self.num["bottom"], 0);
  EXPECT_EQ(state.adverts, 2);
}

TEST_F(AdvertTypes, BannerPlacementLogsTypedRecordsAsOneJsonLine) {
  // A record is logged when it is an object with a "type" key at its top level, whatever that
  // key's value is: the number 7 and an unknown word both pass, while a type inside a nested
  // record does not count.
  const struct {
    const char* name;
    AdRecord record;
    bool logged;
  } cases[] = {
      {"typed", {{"type", "banner_loaded"}, {"size", 6}}, true},
      {"unknown type", {{"type", "something_new"}}, true},
      {"type not text", {{"type", 7}}, true},
      {"quotes and line breaks",
       {{"type", "x"}, {"app", "Vel\"mo\nra\\\r\t"}, {"nested", {{"a", "b\"c"}}}},
       true},
      {"bytes that are not UTF-8", {{"type", "x"}, {"app", "ab\xFF\xFE"}}, true},
      {"no type", {{"status", "UNKNOWN"}, {"app", "Velmora"}}, false},
      {"empty", AdRecord::object(), false},
      {"type in a nested record only", {{"inner", {{"type", "x"}}}}, false},
      {"not an object", AdRecord::array({"type", "x"}), false},
  };
  const ObjectType& banner = type("Obj_AdMob_Banner_down");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.lines.clear();
    ads.calls.clear();
    banner.on_ad_event(self, c.record);
    EXPECT_TRUE(ads.calls.empty());
    ASSERT_EQ(log.lines.size(), c.logged ? 1u : 0u);
    if (!c.logged) continue;
    const std::string& line = log.lines[0];
    const std::string prefix = "AdMob: ";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    // Line breaks inside a value must come out escaped, so that one record stays one line of the
    // log.
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(line.find('\r'), std::string::npos) << line;
    const AdRecord back = AdRecord::parse(line.substr(prefix.size()));
    // Bytes that are not UTF-8 cannot come back unchanged from JSON text, so here only the type is
    // compared; the other records must survive the round trip whole.
    if (std::string(c.name) == "bytes that are not UTF-8") {
      EXPECT_EQ(back.at("type"), "x");
    } else {
      EXPECT_EQ(back, c.record);
    }
  }
  EXPECT_EQ(state.adverts, 2);
}

TEST_F(AdvertTypes, InterstitialPlacementRemovesTheBannerThenShowsOrRequests) {
  const struct {
    bool loaded;
    std::vector<std::string> calls;
  } cases[] = {
      {true, {"remove banner", "loaded?", "show"}},
      {false, {"remove banner", "loaded?", "load"}},
  };
  for (const auto& c : cases) {
    ads.calls.clear();
    ads.loaded = c.loaded;
    type("Obj_AdMob_Interstitial").on_create(self);
    EXPECT_EQ(ads.calls, c.calls);
    EXPECT_EQ(state.adverts, 2);
  }
}

TEST_F(AdvertTypes, AdvertTickCountsToTenThenShowsOrRequestsAndRestarts) {
  // The counter is tested before it is raised: 9 becomes 10 with no advert, and the next call
  // finds 10, asks the service and restarts at 0. Starting from 0, ten calls only count and the
  // eleventh acts. The restart happens whether an advert was shown or merely requested.
  const struct {
    double before;
    bool loaded;
    double after;
    std::vector<std::string> calls;
  } cases[] = {
      {0, true, 1, {}},
      {2, true, 3, {}},
      {9, true, 10, {}},
      {10, true, 0, {"loaded?", "show"}},
      {10, false, 0, {"loaded?", "load"}},
      {11, false, 0, {"loaded?", "load"}},         // at or above the threshold
      {10 - 1e-12, true, 0, {"loaded?", "show"}},  // equal within the tolerance
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    ads.calls.clear();
    ads.loaded = c.loaded;
    state.adverts = c.before;
    advert_tick(context);
    EXPECT_DOUBLE_EQ(state.adverts, c.after);
    EXPECT_EQ(ads.calls, c.calls);
  }
}

TEST_F(AdvertTypes, VideoPlacementIsInert) {
  const ObjectType& video = type("show_ads_video_eah_5");
  // Both handlers must be set even though pressing does nothing; the assertion also stops the test
  // before an unset handler could be called.
  ASSERT_TRUE(video.on_any_press);
  ASSERT_TRUE(video.on_draw);
  video.on_any_press(self);
  EXPECT_TRUE(ads.calls.empty());
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(state.adverts, 2);
}

}  // namespace
}  // namespace rp
