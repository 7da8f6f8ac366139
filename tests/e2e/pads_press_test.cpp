/*
 * Presses pads and the stop button in headless runs and checks, frame by frame, the audio calls,
 * the `snd` state and the red marker. The PadSession tests only read one shared run, so they can
 * go in any order, but their frame numbers are tied to the script built in the suite's set-up. The
 * PadKinds tests make a run of their own for each pad and scroll first where the pad lies too low.
 * Both leave the details of a press to expect_pad_press, which reads the press frame and the one
 * after it, so a run must last at least one frame beyond its last checked press.
 */
#include <gtest/gtest.h>

#include <set>

#include "headless_run.h"
#include "pads_support.h"

namespace rp::test {
namespace {

constexpr const char* kSharqi1 = "room_1_sharqy_1";

// Several calls in one frame fold into one entry, so the result tells when an op was made, not how
// often.
std::set<long> frames_with(const HeadlessRun& run, const std::string& op) {
  std::set<long> out;
  for (const auto& [frame, call] : run.all_calls(op)) out.insert(frame);
  return out;
}

// One session on the first rhythm screen: a press that is held, slid off and
// lifted; the same pad again; another pad; the stop button; a press on the
// stop button that is lifted elsewhere.
class PadSession : public ::testing::Test {
 protected:
  // Plays the whole session once. The script presses sngs_4 in frame 3, slides off it in 5 and
  // lifts in 6, then taps sngs_4 in 8, sngs_7 in 11, the stop button in 14 and sngs_2 in 17. In 20
  // it presses the stop button again, but slides away and lifts in 22. Each tap lifts one frame
  // after its press. Moving any event means changing the frame numbers in the tests below.
  static void SetUpTestSuite() {
    const auto [x4, y4] = placed_centre(kSharqi1, "sngs_4");
    const auto [x7, y7] = placed_centre(kSharqi1, "sngs_7");
    const auto [x2, y2] = placed_centre(kSharqi1, "sngs_2");
    const auto [xs, ys] = placed_centre(kSharqi1, "stoop");
    // Between pads and sliders: nothing there takes a press.
    const double gap_x = 567;
    const double gap_y = 265;
    const std::string script = event(3, "down", x4, y4) + event(4, "move", x4 + 30, y4) +
                               event(5, "move", gap_x, y4) + event(6, "up", gap_x, y4) +
                               tap(8, x4, y4) + tap(11, x7, y7) + tap(14, xs, ys) +
                               tap(17, x2, y2) + event(20, "down", xs, ys) +
                               event(21, "move", gap_x, gap_y) + event(22, "up", gap_x, gap_y);
    run_ = new HeadlessRun;
    run_->start_screen(kSharqi1).frames(24).input(script);
    ASSERT_EQ(run_->run(), 0) << run_->stderr_text();
  }
  static void TearDownTestSuite() { delete run_; }
  static const HeadlessRun& run() { return *run_; }
  // Uses at(), which throws for an unknown pad; a default of 0 would pass for a real sound, since
  // sngs_1 plays index 0.
  static int sound(const std::string& pad) { return pad_sounds().at(pad); }

 private:
  static inline HeadlessRun* run_ = nullptr;
};

TEST_F(PadSession, APressStopsAllStartsTheLoopAndMarksThePadOneFrameLater) {
  expect_pad_press(run(), 3, "sngs_4", 3);
}

TEST_F(PadSession, HoldingSlidingOffAndLiftingDoNothingMore) {
  // Starts at 4, the first frame that shows the marker, and runs one frame past the lift in 6, so
  // that a late reaction to the lift would show too.
  for (long f = 4; f <= 7; ++f) {
    SCOPED_TRACE(f);
    EXPECT_TRUE(run().calls(f, "stop_all").empty());
    EXPECT_TRUE(run().calls(f, "play").empty());
    EXPECT_EQ(marker_count(run(), f), 1);
    EXPECT_EQ(run().frame(f).at("state").at("snd"), 3);
  }
}

TEST_F(PadSession, PressingThePlayingPadRestartsIt) {
  // The old marker must be there in frame 7; otherwise the empty frame 8 that expect_pad_press
  // asks for would not show that the press removed it.
  EXPECT_EQ(marker_count(run(), 7), 1);
  expect_pad_press(run(), 8, "sngs_4", 3);
}

TEST_F(PadSession, PressingAnotherPadSwapsLoopAndMarker) {
  expect_pad_press(run(), 11, "sngs_7", sound("sngs_7"));
  EXPECT_EQ(run().instances(12, kMarker)[0].at("y"), run().instance(12, "sngs_7").at("y"));
}

TEST_F(PadSession, NeverTwoMarkersAndOnlyPressesStartLoops) {
  for (long f = 0; f <= run().last_frame(); ++f) EXPECT_LE(marker_count(run(), f), 1) << f;
  EXPECT_EQ(frames_with(run(), "play"), (std::set<long>{3, 8, 11, 17}));
  EXPECT_EQ(frames_with(run(), "stop_all"), (std::set<long>{3, 8, 11, 15, 17}));
}

TEST_F(PadSession, StopButtonReleaseStopsAllAndRemovesTheMarkerButKeepsSnd) {
  const int playing = sound("sngs_7");
  EXPECT_TRUE(run().calls(14, "stop_all").empty()) << "the stop button acts on release";
  EXPECT_EQ(marker_count(run(), 14), 1);
  EXPECT_EQ(run().calls(15, "stop_all").size(), 1u);
  EXPECT_TRUE(run().calls(15, "play").empty());
  // Unlike a new marker, which shows one frame after its press, the old one is gone in the very
  // frame of the release.
  for (long f = 15; f <= 16; ++f) {
    EXPECT_EQ(marker_count(run(), f), 0) << f;
    EXPECT_EQ(run().frame(f).at("state").at("snd"), playing) << f;
  }
  // The knobs go on acting on the stopped loop's index.
  ASSERT_EQ(run().calls(16, "pitch").size(), 1u);
  EXPECT_EQ(run().calls(16, "pitch")[0].at("sound"), playing);
}

TEST_F(PadSession, StopButtonPressedAndLiftedElsewhereDoesNothing) {
  // Makes sure that a loop and a marker exist before the stop button is pressed in frame 20;
  // without them the checks below would prove nothing.
  expect_pad_press(run(), 17, "sngs_2", 1);
  for (long f = 20; f <= 24; ++f) {
    SCOPED_TRACE(f);
    EXPECT_TRUE(run().calls(f, "stop_all").empty());
    EXPECT_EQ(marker_count(run(), f), 1);
    EXPECT_EQ(run().frame(f).at("state").at("snd"), 1);
  }
}

TEST_F(PadSession, LabelledPadsCarryOnlyTheirPressableArea) {
  // A labelled pad's image is only its pressable area; its label is drawn.
  EXPECT_EQ(run().instance(0, "sngs_1").at("image"), "pad_area");
  EXPECT_EQ(run().instance(0, "object274").at("image"), "pad_area");
  EXPECT_NE(run().instance(0, "object267").at("image"), "pad_area");
}

// Pads of every irregular kind, each pressed on its own screen (scrolled
// into view where needed). The sounds are the catalogue's, written out.
struct PadCase {
  const char* screen;
  const char* pad;
  int sound;
  // True exactly when the pad's image is "pad_area".
  bool labelled;
};

class PadKinds : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadKinds, PlayTheirRecordingAndGetTheMarker) {
  const PadCase& c = GetParam();
  // A pad in view at entry is pressed in frame 2. Otherwise the drag takes frames 2 to 4 and the
  // press comes in frame 6.
  const PadReach reach = reach_pad(c.screen, c.pad, 2);
  HeadlessRun run;
  run.start_screen(c.screen)
      .frames(reach.press_frame + 2)
      .input(reach.scroll + tap(reach.press_frame, reach.x, reach.y));
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  // The tap's y was worked out for this offset, so with any other the finger would land on a
  // different spot of the content.
  ASSERT_EQ(run.frame(reach.press_frame - 1).at("view_y"), reach.view_y);
  expect_pad_press(run, reach.press_frame, c.pad, c.sound);
  EXPECT_EQ(run.all_calls("play").size(), 1u) << "the scroll pressed nothing";
  const Json pad = run.instance(0, c.pad);
  ASSERT_TRUE(pad.at("image").is_string());
  EXPECT_EQ(pad.at("image") == "pad_area", c.labelled) << pad.at("image");
}

// A sound index does not identify a pad: anmls_t7 and object154 both play 139, and object188 and
// object135 both play 173.
INSTANTIATE_TEST_SUITE_P(Irregular, PadKinds,
                         ::testing::Values(PadCase{"room_1_sharqy_1", "sngs_1", 0, true},
                                           PadCase{"room_1_sharqy_1", "object267", 65, false},
                                           PadCase{"room_1_sharqy_1", "object268", 66, false},
                                           PadCase{"room_1_sharqy_1", "object269", 67, false},
                                           PadCase{"room_1_sharqy_1", "object274", 72, true},
                                           PadCase{"room2_sharqy_2", "object188", 173, true},
                                           PadCase{"room2_sharqy_2", "object226", 132, true},
                                           PadCase{"room3_iraqy", "anmls_t7", 139, true},
                                           PadCase{"room3_iraqy", "object154", 139, false},
                                           PadCase{"room4_khaleej", "object132", 170, false},
                                           PadCase{"room4_khaleej", "object135", 173, true},
                                           PadCase{"room4_khaleej", "object139", 177, false},
                                           PadCase{"room6_turky", "object292", 258, false},
                                           PadCase{"room9_ymani", "object315", 280, true}),
                         [](const ::testing::TestParamInfo<PadCase>& info) {
                           // GoogleTest needs unique names made of letters, digits and
                           // underscores, so a pad type can be listed only once here, even if it
                           // stands on several screens.
                           return std::string(info.param.pad);
                         });

}  // namespace
}  // namespace rp::test
