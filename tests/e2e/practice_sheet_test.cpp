#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "headless_run.h"
#include "pads_support.h"
#include "practice_support.h"

namespace rp::test {
namespace {

constexpr long kOpen = 10;

std::vector<std::string> types_of(const HeadlessRun& run, long frame) {
  std::vector<std::string> types;
  for (const Json& i : run.frame(frame).at("instances")) {
    const std::string type = i.at("type");
    if (type.rfind("practice_", 0) == 0) types.push_back(type);
  }
  return types;
}

TEST(PracticeSheet, APressOnTheReadoutStripOpensItOverTheScreen) {
  HeadlessRun run;
  run.start_screen(kPracticeScreen).frames(kOpen + 3).input(open_sheet(kOpen));
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  EXPECT_EQ(run.frame(kOpen - 1).at("practice").at("sheet_open"), false);
  EXPECT_TRUE(types_of(run, kOpen - 1).empty());
  EXPECT_EQ(run.frame(kOpen).at("practice").at("sheet_open"), true);
  const std::vector<std::string> open = types_of(run, kOpen);
  for (const char* type :
       {"practice_sheet", "practice_close", "practice_tempo_up", "practice_tempo_down",
        "practice_tap", "practice_tempo_reset", "practice_count_in_0", "practice_count_in_2",
        "practice_click", "practice_part_goblet", "practice_part_frame", "practice_part_claps",
        "practice_skeleton", "practice_trainer", "practice_trainer_every_up"}) {
    EXPECT_NE(std::find(open.begin(), open.end(), type), open.end()) << type;
  }
  // Over everything but the launch's fade from black, the dimmed view
  // covering the whole view.
  bool over = false;
  for (const Json& i : run.frame(kOpen).at("instances")) {
    const std::string type = i.at("type");
    const bool practice = type.rfind("practice_", 0) == 0;
    over = over || practice;
    if (over) {
      EXPECT_TRUE(practice || type == "black_fade_in_o") << type << " over the sheet";
    }
  }
  const Json sheet = run.instance(kOpen, "practice_sheet");
  EXPECT_EQ(sheet.at("bbox"), Json::parse("[0.0, 0.0, 720.0, 1280.0]"));
}

// Every control of the sheet is finger-sized and lies inside the view,
// apart from its neighbours and above the advert banner.
TEST(PracticeSheet, EveryTargetIsFingerSizedInsideTheView) {
  HeadlessRun run;
  run.start_screen(kPracticeScreen).frames(kOpen).input(open_sheet(kOpen));
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  std::vector<Json> boxes;
  for (const Json& i : run.frame(kOpen).at("instances")) {
    const std::string type = i.at("type");
    if (type.rfind("practice_", 0) != 0 || type == "practice_sheet") continue;
    const auto& b = i.at("bbox");
    SCOPED_TRACE(type);
    EXPECT_GE(b[2].get<double>() - b[0].get<double>(), 77);
    EXPECT_GE(b[3].get<double>() - b[1].get<double>(), 77);
    EXPECT_GE(b[0].get<double>(), 0);
    EXPECT_LE(b[2].get<double>(), 720);
    EXPECT_GE(b[1].get<double>(), 0);
    EXPECT_LE(b[3].get<double>(), kBannerTop);
    for (const Json& other : boxes) {
      const bool apart =
          b[2] <= other[0] || other[2] <= b[0] || b[3] <= other[1] || other[3] <= b[1];
      EXPECT_TRUE(apart) << b << " overlaps " << other;
    }
    boxes.push_back(b);
  }
  EXPECT_GE(boxes.size(), 20U);
}

// The readout strip, which opens the sheet, is a finger-sized target of its
// own on every rhythm screen: between the region buttons and the tempo
// slider, overlapping no other control.
TEST(PracticeSheet, TheReadoutStripIsAFingerSizedTargetOnEveryRhythmScreen) {
  for (const char* screen :
       {"room_1_sharqy_1", "room2_sharqy_2", "room3_iraqy", "room4_khaleej", "room5_mgharby",
        "room6_turky", "room7_irany", "room8_kurdy", "room9_ymani"}) {
    SCOPED_TRACE(screen);
    const Json strip = placed(screen, "rhythm_readout");
    const auto& b = strip.at("bbox");
    EXPECT_GE(b[2].get<double>() - b[0].get<double>(), 77);
    EXPECT_GE(b[3].get<double>() - b[1].get<double>(), 77);
    for (const Json& other : screen_at_entry(screen).at("instances")) {
      const std::string type = other.at("type");
      if (type == "rhythm_readout" || type == "decoration" || type == "black_fade_in_o") continue;
      const auto& o = other.at("bbox");
      if (o[2] <= o[0]) continue;  // no hit area
      const bool apart = b[2] <= o[0] || o[2] <= b[0] || b[3] <= o[1] || o[3] <= b[1];
      EXPECT_TRUE(apart) << type << " " << o << " overlaps the strip " << b;
    }
  }
}

struct CloseCase {
  const char* name;
  double x, y;  // view pixels of the closing tap
  bool closes;
};

class SheetCloses : public ::testing::TestWithParam<CloseCase> {};

// The close button and a press outside the panel close it; a press on the
// panel between its controls does not. The sheet's own hit area stays until
// the finger is lifted, so that the closing press scrolls nothing.
TEST_P(SheetCloses, ByTheCloseButtonOrAPressOutside) {
  const CloseCase& c = GetParam();
  constexpr long kClose = kOpen + 5;
  HeadlessRun run;
  run.start_screen(kPracticeScreen)
      .frames(kClose + 3)
      .input(open_sheet(kOpen) + event(kClose, "down", c.x, c.y) +
             event(kClose + 1, "move", c.x, c.y + 300) + event(kClose + 2, "up", c.x, c.y + 300));
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  EXPECT_EQ(run.frame(kClose).at("practice").at("sheet_open"), !c.closes);
  EXPECT_EQ(run.frame(kClose + 3).at("practice").at("sheet_open"), !c.closes);
  EXPECT_EQ(types_of(run, kClose + 3).empty(), c.closes);
  for (long f = kOpen; f <= kClose + 3; ++f) {
    EXPECT_EQ(run.frame(f).at("view_y"), 0) << "frame " << f;
    EXPECT_TRUE(run.calls(f, "play").empty()) << "frame " << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Practice, SheetCloses,
                         ::testing::Values(CloseCase{"CloseButton",
                                                     control_centre("practice_close").first,
                                                     control_centre("practice_close").second, true},
                                           CloseCase{"LeftOfThePanel", 8, 600, true},
                                           CloseCase{"OnThePanelBetweenControls", 120, 700, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A press on a control over a pad reaches only the control.
TEST(PracticeSheet, PressesDoNotReachThePadsUnderIt) {
  HeadlessRun run;
  run.start_screen(kPracticeScreen)
      .frames(kOpen + 10)
      .input(open_sheet(kOpen) + tap_control(kOpen + 4, "practice_count_in_1") +
             tap_control(kOpen + 7, "practice_part_goblet"));
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  EXPECT_TRUE(run.all_calls("play").empty());
  EXPECT_TRUE(run.all_calls("stop_all").empty());
  EXPECT_EQ(run.frame(kOpen + 10).at("practice").at("spec"), "count-in=1,mute=goblet");
}

struct Step {
  const char* control;
  const char* spec;  // the practice settings after the tap
};

// Every setting through the sheet, one tap after another, each seen in the
// trace's practice state in the frame of the tap and kept when it closes.
TEST(PracticeSheet, EverySettingChangesThroughItsControls) {
  const std::vector<Step> steps = {
      {"practice_tempo_up", "bpm=112"},  // from Maqsum's own 111
      {"practice_tempo_down", "bpm=111"},
      {"practice_tempo_down", "bpm=110"},
      {"practice_tempo_reset", ""},
      {"practice_count_in_2", "count-in=2"},
      {"practice_count_in_1", "count-in=1"},
      {"practice_click", "count-in=1,click=1"},
      {"practice_part_frame", "count-in=1,click=1,mute=frame"},
      {"practice_part_claps", "count-in=1,click=1,mute=frame+claps"},
      {"practice_part_goblet", "count-in=1,click=1,mute=goblet+frame+claps"},
      {"practice_part_goblet", "count-in=1,click=1,mute=frame+claps"},
      {"practice_skeleton", "count-in=1,click=1,mute=frame+claps,skeleton=1"},
      {"practice_trainer", "count-in=1,click=1,mute=frame+claps,skeleton=1,trainer=80:120:4:2"},
      {"practice_trainer_from_down",
       "count-in=1,click=1,mute=frame+claps,skeleton=1,trainer=79:120:4:2"},
      {"practice_trainer_to_up",
       "count-in=1,click=1,mute=frame+claps,skeleton=1,trainer=79:121:4:2"},
      {"practice_trainer_step_up",
       "count-in=1,click=1,mute=frame+claps,skeleton=1,trainer=79:121:5:2"},
      {"practice_trainer_every_down",
       "count-in=1,click=1,mute=frame+claps,skeleton=1,trainer=79:121:5:1"},
      {"practice_count_in_0", "click=1,mute=frame+claps,skeleton=1,trainer=79:121:5:1"},
  };
  std::string input = open_sheet(kOpen);
  long frame = kOpen + 4;
  for (const Step& s : steps) {
    input += tap_control(frame, s.control);
    frame += 4;
  }
  // Three taps half a second apart: 120 BPM.
  const long taps = frame;
  for (int i = 0; i < 3; ++i) input += tap_control(taps + 30 * i, "practice_tap");
  const long close = taps + 70;
  input += tap_control(close, "practice_close");
  HeadlessRun run;
  run.start_screen(kPracticeScreen).frames(close + 2).input(input);
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  frame = kOpen + 4;
  for (const Step& s : steps) {
    EXPECT_EQ(run.frame(frame).at("practice").at("spec"), s.spec) << s.control << " at " << frame;
    frame += 4;
  }
  const std::string last = "bpm=120,click=1,mute=frame+claps,skeleton=1,trainer=79:121:5:1";
  EXPECT_EQ(run.frame(taps + 30).at("practice").at("bpm"), 120);
  const Json& practice = run.frame(close).at("practice");
  EXPECT_EQ(practice.at("spec"), last);
  EXPECT_EQ(practice.at("sheet_open"), false);
  EXPECT_EQ(practice.at("mute"), Json::parse(R"(["frame", "claps"])"));
  EXPECT_EQ(practice.at("trainer"), Json::parse(R"({"from":79,"to":121,"step":5,"every":1})"));
  EXPECT_EQ(read_text(run.storage() / "practice.txt"), last + "\n");
  EXPECT_TRUE(run.all_calls("settings_write").empty());
}

// − and + held repeat: once at the press, then every 6 frames after half
// a second.
TEST(PracticeSheet, AHeldTempoButtonRepeats) {
  const auto [x, y] = control_centre("practice_tempo_up");
  constexpr long kDown = kOpen + 4;
  HeadlessRun run;
  run.start_screen(kPracticeScreen)
      .frames(kDown + 62)
      .input(open_sheet(kOpen) + event(kDown, "down", x, y) + event(kDown + 61, "up", x, y));
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  EXPECT_EQ(run.frame(kDown).at("practice").at("bpm"), 112);
  EXPECT_EQ(run.frame(kDown + 29).at("practice").at("bpm"), 112);
  EXPECT_EQ(run.frame(kDown + 30).at("practice").at("bpm"), 113);
  EXPECT_EQ(run.frame(kDown + 62).at("practice").at("bpm"), 118);
}

// A tone as a user's own recording, in place of a generated one.
void write_own_recording(const std::filesystem::path& file) {
  constexpr int kFrames = 36000;
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> f(sf_open(file.c_str(), SFM_WRITE, &info), sf_close);
  ASSERT_TRUE(f) << sf_strerror(nullptr);
  std::vector<short> samples(kFrames);
  for (int i = 0; i < kFrames; ++i) samples[i] = static_cast<short>(8000 * std::sin(i * 0.05));
  ASSERT_EQ(sf_write_short(f.get(), samples.data(), kFrames), kFrames);
}

// A user's own recording cannot be rendered anew: with practice settings its
// pad plays it as it is, and the sheet offers nothing but its close button.
TEST(PracticeSheet, AUsersOwnRecordingPlaysAsItIsAndTheSheetSaysSo) {
  constexpr long kPress = 3;
  HeadlessRun run;
  const auto folder = run.storage() / "recordings";
  std::filesystem::create_directories(folder);
  write_own_recording(folder / "r1_s1.wav");
  const auto [x, y] = placed_centre(kPracticeScreen, "sngs_1");
  run.start_screen(kPracticeScreen)
      .frames(kOpen + 2)
      .arg("--practice")
      .arg("bpm=80,count-in=1")
      .input(tap(kPress, x, y) + open_sheet(kOpen));
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  EXPECT_EQ(run.calls(kPress, "play").size(), 1U);
  EXPECT_EQ(run.frame(kPress).at("practice").at("sounding_bpm"), nullptr);
  EXPECT_EQ(run.frame(kPress).at("readout").at("bpm"), nullptr);
  EXPECT_EQ(types_of(run, kOpen), (std::vector<std::string>{"practice_sheet", "practice_close"}));
}

}  // namespace
}  // namespace rp::test
