/*
 * Checks how the tempo and volume knobs of a screen turn pointer input into state fields, and
 * those into pitch and gain calls. One scripted headless run serves every SliderSession test, and
 * each test reads fixed frames of that one trace, so changing a frame or position in the script
 * shifts the numbers expected further down. The expected values come from tempo_at and gain_at and
 * are mostly compared exactly. The last test starts its own run because it needs a pad press in
 * frame 1.
 */
#include <gtest/gtest.h>

#include "headless_run.h"
#include "pads_support.h"

namespace rp::test {
namespace {

// The knobs' mapping, written out in the order of operations the app uses,
// so that the trace's numbers must match to the last bit.
double tempo_at(double x) {
  // The placed x of 350 gives 0.5 here and a factor of 2.5 / 2.5 = 1; the ends of the travel, 170
  // and 550, give 0.88 and 17/15.
  const double horz1 = (x - 50) / 600;
  return (horz1 + 2) / 2.5;
}
// The placed x of 360 gives 0.9 - 0.4 = 0.5; the ends of the travel give 0.025 and 0.975.
double gain_at(double x) {
  double music = x / 400;
  music = music - 0.4;
  return music;
}

// The screen has no view panning, so the pointer may wander off the sliders.
constexpr const char* kScreen = "room3_iraqy";
const double kTempoY = placed_y(kScreen, "slider_pitch");
const double kVolumeY = placed_y(kScreen, "slider_vol_final_o");
// A row between pads, clear of everything.
const double kOffY = free_row(kScreen, placed_y(kScreen, "slider_vol_final_o") + 200);

double state(const HeadlessRun& run, long frame, const char* field) {
  return run.frame(frame).at("state").at(field).get<double>();
}

// Records a failure unless the frame holds exactly one such call. With none it returns a made-up
// call whose sound and value are -1, so a caller can still read either field and fail on its own
// comparison.
Json only_call(const HeadlessRun& run, long frame, const char* op) {
  const auto calls = run.calls(frame, op);
  EXPECT_EQ(calls.size(), 1u) << op << " in frame " << frame;
  return calls.empty() ? Json{{"sound", -1}, {"value", -1}} : calls[0];
}

class SliderSession : public ::testing::Test {
 protected:
  // The gestures build on each other: frame 20 grabs the tempo knob at 170, where the tap of frame
  // 12 put it, and frame 25 grabs the volume knob at 170, where the drag of frame 16 ended.
  static void SetUpTestSuite() {
    const std::string script =
        // Press on the tempo knob, a small move, release over it.
        event(2, "down", 350, kTempoY) + event(3, "move", 352, kTempoY) +
        event(4, "up", 352, kTempoY) +
        // Press on it, wander off, release elsewhere, keep moving.
        event(6, "down", 352, kTempoY) + event(7, "move", 450, kOffY) + event(8, "up", 480, kOffY) +
        event(9, "move", 500, kOffY) + event(10, "move", 520, kOffY) +
        // Press on the tempo track left of the travel.
        tap(12, 162, kTempoY) +
        // Volume knob dragged past the left end, released elsewhere.
        event(15, "down", 360, kVolumeY) + event(16, "move", 0, kVolumeY) +
        event(17, "up", 0, kVolumeY) +
        // Tempo knob dragged past the right end.
        event(20, "down", 170, kTempoY) + event(21, "move", 719, kTempoY) +
        event(22, "up", 719, kTempoY) +
        // Volume knob dragged past the right end.
        event(25, "down", 170, kVolumeY) + event(26, "move", 719, kVolumeY) +
        event(27, "up", 719, kVolumeY);
    const auto [pad_x, pad_y] = placed_centre(kScreen, "anmls_t1");
    const auto [region_x, region_y] = placed_centre(kScreen, "khaleeg_b_obj");
    // Set before the run can fail, so run() has an object to refer to even when the assertion
    // below returns early.
    run_ = new HeadlessRun;
    // The pad tap comes after the drags, so its sound meets both knobs at their right ends. With
    // 36 frames the new screen still has frames 34 and 35 to be checked in.
    run_->start_screen(kScreen).frames(36).input(script + tap(30, pad_x, pad_y) +
                                                 tap(33, region_x, region_y));
    ASSERT_EQ(run_->run(), 0) << run_->stderr_text();
  }
  static void TearDownTestSuite() { delete run_; }
  static const HeadlessRun& run() { return *run_; }
  static Json tempo_knob(long f) { return run().instance(f, "slider_pitch"); }
  static Json volume_knob(long f) { return run().instance(f, "slider_vol_final_o"); }

 private:
  static inline HeadlessRun* run_ = nullptr;
};

TEST_F(SliderSession, CreationResetsSndPersAndGrabsButNotMusic) {
  const Json& s = run().frame(0).at("state");
  EXPECT_EQ(s.at("snd"), 0);
  EXPECT_EQ(s.at("pers"), 0);
  EXPECT_EQ(s.at("grap1"), 0);
  EXPECT_EQ(s.at("grap2"), 0);
  EXPECT_EQ(s.at("music"), 0.5);
  EXPECT_TRUE(run().calls(0, "pitch").empty());
  EXPECT_TRUE(run().calls(0, "gain").empty());
}

// The call goes out before the frame works out the new factor: frame 1 sends the 0 left by
// creation while pers becomes 1, and frame 2 sends that 1. The gain shows no such step, since
// music starts at the 0.5 that the placed knob also gives.
TEST_F(SliderSession, FirstFrameAppliesFactorZeroThenThePlacedPositions) {
  EXPECT_EQ(only_call(run(), 1, "pitch"), (Json{{"op", "pitch"}, {"sound", 0}, {"value", 0.0}}));
  EXPECT_EQ(only_call(run(), 1, "gain"),
            (Json{{"op", "gain"}, {"sound", 0}, {"value", 0.5}, {"fade", 0}}));
  EXPECT_EQ(state(run(), 1, "pers"), tempo_at(350));
  EXPECT_EQ(state(run(), 1, "horz1"), (350.0 - 50) / 600);
  EXPECT_EQ(state(run(), 1, "music"), gain_at(360));
  EXPECT_EQ(only_call(run(), 2, "pitch").at("value"), 1.0);
  EXPECT_EQ(only_call(run(), 2, "gain").at("value"), 0.5);
}

TEST_F(SliderSession, PressOnTheKnobLightsItUntilReleaseOverIt) {
  EXPECT_EQ(tempo_knob(1).at("image"), "spr_slider");
  for (long f = 2; f <= 3; ++f) {
    EXPECT_EQ(tempo_knob(f).at("image"), "spr_slider_red") << f;
    EXPECT_EQ(state(run(), f, "grap1"), 1) << f;
  }
  EXPECT_EQ(tempo_knob(3).at("x"), 352);
  EXPECT_EQ(tempo_knob(4).at("image"), "spr_slider");
  EXPECT_EQ(state(run(), 4, "grap1"), 0);
  EXPECT_EQ(tempo_knob(4).at("x"), 352);
}

// Each stage lags by one frame. The knob moves to 352 in frame 3, pers changes in frame 4, and the
// pitch call carries the new factor in frame 5. The volume knob, dragged to x 0 in frame 16, stops
// at 170 and takes the gain from 0.5 to 0.025 the same way.
TEST_F(SliderSession, AMoveReachesTheStateNextFrameAndTheSoundTheFrameAfter) {
  // Moved in frame 3.
  EXPECT_EQ(state(run(), 3, "pers"), tempo_at(350));
  EXPECT_EQ(state(run(), 4, "pers"), tempo_at(352));
  EXPECT_EQ(only_call(run(), 4, "pitch").at("value"), tempo_at(350));
  EXPECT_EQ(only_call(run(), 5, "pitch").at("value"), tempo_at(352));
  // Volume moved in frame 16.
  EXPECT_EQ(state(run(), 16, "music"), gain_at(360));
  EXPECT_EQ(state(run(), 17, "music"), gain_at(170));
  EXPECT_EQ(only_call(run(), 17, "gain").at("value"), gain_at(360));
  EXPECT_EQ(only_call(run(), 18, "gain").at("value"), gain_at(170));
}

// The release in frame 8 is not over the knob, so the grab lasts until frame 9, which still takes
// the pointer's 500 before letting go. The move to 520 in frame 10 is then ignored.
TEST_F(SliderSession, AfterAReleaseElsewhereTheKnobFollowsOneFrameMore) {
  for (long f = 6; f <= 8; ++f) {
    EXPECT_EQ(tempo_knob(f).at("image"), "spr_slider_red") << f;
    EXPECT_EQ(state(run(), f, "grap1"), 1) << f;
  }
  EXPECT_EQ(tempo_knob(7).at("x"), 450);
  EXPECT_EQ(tempo_knob(8).at("x"), 480);
  EXPECT_EQ(tempo_knob(9).at("x"), 500);
  EXPECT_EQ(tempo_knob(9).at("image"), "spr_slider");
  EXPECT_EQ(state(run(), 9, "grap1"), 0);
  EXPECT_EQ(tempo_knob(10).at("x"), 500);
  for (long f = 6; f <= 10; ++f) EXPECT_EQ(tempo_knob(f).at("y"), kTempoY) << f;
}

// The press at 162 is clamped to 170. It sets grap1 but leaves the image unlit, unlike a press on
// the knob itself.
TEST_F(SliderSession, PressOnTheTrackLeftOfTheTravelPutsTheKnobAtTheEnd) {
  EXPECT_EQ(tempo_knob(11).at("x"), 500);
  EXPECT_EQ(tempo_knob(12).at("x"), 170);
  EXPECT_EQ(tempo_knob(12).at("image"), "spr_slider");
  EXPECT_EQ(state(run(), 12, "grap1"), 1);
  EXPECT_EQ(state(run(), 13, "pers"), tempo_at(170));
  EXPECT_EQ(only_call(run(), 14, "pitch").at("value"), tempo_at(170));
}

TEST_F(SliderSession, DragsPastTheEndsClampExactly) {
  EXPECT_EQ(volume_knob(16).at("x"), 170);
  EXPECT_EQ(volume_knob(17).at("image"), "spr_slider_red");
  EXPECT_EQ(volume_knob(18).at("x"), 170);
  EXPECT_EQ(volume_knob(18).at("image"), "spr_slider");
  EXPECT_EQ(only_call(run(), 18, "gain").at("value"), gain_at(170));
  // The trace is compared with the helper, so this ties the helper itself to a figure worked out
  // by hand; the tolerance only absorbs rounding.
  EXPECT_NEAR(gain_at(170), 0.025, 1e-15);

  EXPECT_EQ(tempo_knob(21).at("x"), 550);
  EXPECT_EQ(state(run(), 21, "pers"), tempo_at(170));
  EXPECT_EQ(state(run(), 22, "pers"), tempo_at(550));
  EXPECT_EQ(only_call(run(), 22, "pitch").at("value"), tempo_at(170));
  EXPECT_EQ(only_call(run(), 23, "pitch").at("value"), tempo_at(550));
  EXPECT_NEAR(tempo_at(550), 17.0 / 15, 1e-15);
  EXPECT_NEAR(tempo_at(170), 0.88, 1e-15);

  EXPECT_EQ(volume_knob(26).at("x"), 550);
  EXPECT_EQ(state(run(), 27, "music"), gain_at(550));
  EXPECT_EQ(only_call(run(), 28, "gain").at("value"), gain_at(550));
  EXPECT_NEAR(gain_at(550), 0.975, 1e-15);

  // Stops at 33, the last frame of this screen; from 34 on the knobs belong to the next one.
  for (long f = 0; f <= 33; ++f) {
    for (const Json& knob : {tempo_knob(f), volume_knob(f)}) {
      EXPECT_GE(knob.at("x").get<double>(), 170) << f;
      EXPECT_LE(knob.at("x").get<double>(), 550) << f;
    }
  }
}

// The press changes the target sound before the frame's calls go out, so sound 133 gets 17/15 and
// 0.975 at once, without the lag a knob move has.
TEST_F(SliderSession, APadPressGetsTheCurrentFactorAndGainInItsFrame) {
  expect_pad_press(run(), 30, "anmls_t1", 133);
  EXPECT_EQ(only_call(run(), 30, "pitch"),
            (Json{{"op", "pitch"}, {"sound", 133}, {"value", tempo_at(550)}}));
  EXPECT_EQ(only_call(run(), 30, "gain"),
            (Json{{"op", "gain"}, {"sound", 133}, {"value", gain_at(550)}, {"fade", 0}}));
}

// Creation resets snd and pers but not music, so the new screen's first calls send sound 0 a
// factor of 0 and the old gain of 0.975. The newly placed knobs reach the calls in frame 35.
TEST_F(SliderSession, EnteringAnotherScreenLeavesTheLoopAtItsLastFactorAndGain) {
  ASSERT_EQ(run().calls(33, "goto").size(), 1u);
  EXPECT_EQ(only_call(run(), 33, "pitch").at("sound"), 133);
  EXPECT_EQ(run().frame(34).at("screen"), "room4_khaleej");
  EXPECT_TRUE(run().calls(34, "stop_all").empty());
  EXPECT_EQ(only_call(run(), 34, "pitch"), (Json{{"op", "pitch"}, {"sound", 0}, {"value", 0.0}}));
  EXPECT_EQ(only_call(run(), 34, "gain").at("sound"), 0);
  EXPECT_EQ(only_call(run(), 34, "gain").at("value"), gain_at(550));
  EXPECT_EQ(state(run(), 34, "snd"), 0);
  EXPECT_EQ(state(run(), 34, "pers"), tempo_at(350));
  EXPECT_EQ(state(run(), 34, "music"), gain_at(360));
  EXPECT_EQ(only_call(run(), 35, "pitch").at("value"), tempo_at(350));
  EXPECT_EQ(only_call(run(), 35, "gain").at("value"), gain_at(360));
  // No later call may name sound 133; that is what leaves the loop at its last factor and gain.
  for (const char* op : {"pitch", "gain"}) {
    for (const auto& [frame, call] : run().all_calls(op)) {
      if (frame > 33) {
        EXPECT_EQ(call.at("sound"), 0) << op << " in frame " << frame;
      }
    }
  }
}

// In frame 1 pers is still 0 from creation, so the pad's sound gets that 0 first and the placed
// knob's 1 in frame 2.
TEST(SliderFirstFrame, APadPressedInFrameOneGetsFactorZeroOnce) {
  const auto [x, y] = placed_centre(kScreen, "anmls_t1");
  HeadlessRun run;
  run.start_screen(kScreen).frames(3).input(tap(1, x, y));
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  expect_pad_press(run, 1, "anmls_t1", 133);
  EXPECT_EQ(only_call(run, 1, "pitch"), (Json{{"op", "pitch"}, {"sound", 133}, {"value", 0.0}}));
  EXPECT_EQ(only_call(run, 2, "pitch"), (Json{{"op", "pitch"}, {"sound", 133}, {"value", 1.0}}));
}

}  // namespace
}  // namespace rp::test
