#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <set>
#include <vector>

#include "headless_run.h"
#include "navigation_test_support.h"
#include "pads_support.h"
#include "readout_support.h"

namespace rp::test {
namespace {

constexpr const char* kSharqi1 = "room_1_sharqy_1";

// Over the frames from `from` to the end the readout describes the loop of
// `pad`, which started in frame `from`: its name, meter and steps, the BPM at
// the rate the loop plays at in that frame, and the step in which the voice
// stands, within one step, as the mixed blocks at those rates have moved it.
void expect_readout_follows(const HeadlessRun& run, const std::string& pad, long from) {
  const Rhythm rhythm = rhythm_of(pad);
  const std::int64_t length = recording_frames(pad);
  ASSERT_GT(length, 0);
  const std::vector<double> rates = rates_from(run, pad_sounds().at(pad), from);
  double position = 0;  // where the voice stands when the frame's handlers end
  for (long f = from; f <= run.last_frame(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    const Json& readout = run.frame(f).at("readout");
    ASSERT_TRUE(readout.is_object()) << readout;
    EXPECT_EQ(readout.at("name"), rhythm.name);
    EXPECT_EQ(readout.at("meter"), rhythm.meter);
    EXPECT_EQ(readout.at("steps"), rhythm.steps);
    const double rate = rates[static_cast<std::size_t>(f - from)];
    EXPECT_EQ(readout.at("bpm"), std::lround(rhythm.bpm * rate)) << "rate " << rate;
    const int expected = step_at(position, length, rhythm.cycles, rhythm.steps);
    EXPECT_LE(ring_distance(readout.at("step").get<int>(), expected, rhythm.steps), 1)
        << "step " << readout.at("step") << ", the voice at frame " << position << " is in step "
        << expected;
    position += kBlockFrames * rate;
  }
}

struct PlayheadCase {
  const char* name;
  const char* pad;
  double knob_x;  // where the tempo knob is dragged before the press
  double factor;
};

class Playhead : public ::testing::TestWithParam<PlayheadCase> {};

// Several meters at both ends of the tempo travel and at factor 1, each over
// a run long enough for the loop to come round again.
TEST_P(Playhead, StepOfEveryFrameIsTheStepOfTheVoicesPosition) {
  const PlayheadCase& c = GetParam();
  constexpr long kPress = 8;
  const auto [x, y] = placed_centre(kSharqi1, c.pad);
  HeadlessRun run;
  run.start_screen(kSharqi1).frames(500).input(tempo_drag(2, c.knob_x) + tap(kPress, x, y));
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  for (long f = 0; f < kPress; ++f) EXPECT_TRUE(run.frame(f).at("readout").is_null()) << f;
  EXPECT_DOUBLE_EQ(rates_from(run, pad_sounds().at(c.pad), kPress).front(), c.factor);
  expect_readout_follows(run, c.pad, kPress);
  // The loop came round within the run, and the readout with it.
  const Rhythm rhythm = rhythm_of(c.pad);
  std::set<int> seen;
  for (long f = kPress; f <= run.last_frame(); ++f)
    seen.insert(run.frame(f).at("readout").at("step").get<int>());
  EXPECT_EQ(static_cast<int>(seen.size()), rhythm.steps);
}

INSTANTIATE_TEST_SUITE_P(
    MetersAndRates, Playhead,
    ::testing::Values(PlayheadCase{"maqsum_4_4_at_1", "sngs_1", 350, 1.0},
                      PlayheadCase{"maqsum_4_4_slowest", "sngs_1", 100, 0.88},
                      PlayheadCase{"maqsum_4_4_fastest", "sngs_1", 700, 17.0 / 15},
                      PlayheadCase{"samai_10_8_at_1", "sngs_8", 350, 1.0},
                      PlayheadCase{"samai_10_8_slowest", "sngs_8", 100, 0.88},
                      PlayheadCase{"samai_10_8_fastest", "sngs_8", 700, 17.0 / 15},
                      PlayheadCase{"malfuf_2_4_two_bars_at_1", "sngs_4", 350, 1.0},
                      PlayheadCase{"malfuf_2_4_two_bars_slowest", "sngs_4", 100, 0.88},
                      PlayheadCase{"malfuf_2_4_two_bars_fastest", "sngs_4", 700, 17.0 / 15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Readout, BpmFollowsTheTempoKnobWhileItMoves) {
  const auto [x, y] = placed_centre(kSharqi1, "sngs_1");
  const double knob_y = placed_y(kSharqi1, "slider_pitch");
  std::string script = tap(3, x, y) + event(10, "down", 350, knob_y);
  for (long f = 11; f <= 50; ++f) script += event(f, "move", 350 + (f - 10) * 6, knob_y);
  for (long f = 51; f <= 110; ++f) script += event(f, "move", 590 - (f - 50) * 8, knob_y);
  script += event(111, "up", 110, knob_y);
  HeadlessRun run;
  run.start_screen(kSharqi1).frames(120).input(script);
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  expect_readout_follows(run, "sngs_1", 3);
  std::set<long> shown;
  for (long f = 3; f <= run.last_frame(); ++f)
    shown.insert(run.frame(f).at("readout").at("bpm").get<long>());
  EXPECT_TRUE(shown.count(std::lround(111 * 17.0 / 15))) << "the fastest was shown";
  EXPECT_TRUE(shown.count(std::lround(111 * 0.88))) << "the slowest was shown";
  EXPECT_GT(shown.size(), 20u) << "every BPM on the way was shown";
}

struct ScreenChangeCase {
  const char* name;
  const char* pad;
};

class ReadoutAcrossScreens : public ::testing::TestWithParam<ScreenChangeCase> {};

// The loop plays on after a change of screen while the new knobs act on
// sound 0: the readout goes on describing the loop at the rate it has.
TEST_P(ReadoutAcrossScreens, KeepsDescribingThePlayingLoopAtItsOwnRate) {
  const ScreenChangeCase& c = GetParam();
  constexpr long kPress = 8;
  constexpr long kRegion = 40;
  const auto [x, y] = placed_centre(kSharqi1, c.pad);
  const auto turkish = where(kSharqi1, "turk_b_obj");
  HeadlessRun run;
  run.start_screen(kSharqi1).frames(300).input(tempo_drag(2, 100) + tap(kPress, x, y) +
                                               tap(kRegion, turkish.first, turkish.second));
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  ASSERT_EQ(run.frame(kRegion + 1).at("screen"), "room6_turky");
  EXPECT_EQ(run.frame(kRegion + 1).at("state").at("snd"), 0);
  expect_readout_follows(run, c.pad, kPress);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, ReadoutAcrossScreens,
    ::testing::Values(ScreenChangeCase{"another_sound_keeps_its_rate", "sngs_8"},
                      ScreenChangeCase{"sound_0_follows_the_new_knobs", "sngs_1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Readout, ClearAtStartAndFromTheStopOn) {
  const auto [x, y] = placed_centre(kSharqi1, "sngs_4");
  const auto [sx, sy] = placed_centre(kSharqi1, "stoop");
  HeadlessRun run;
  run.start_screen(kSharqi1).frames(60).input(tap(5, x, y) + tap(30, sx, sy));
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  for (long f = 0; f <= run.last_frame(); ++f) {
    const bool plays = f >= 5 && f < 31;  // the stop button acts on release
    EXPECT_EQ(run.frame(f).at("readout").is_object(), plays) << "frame " << f;
  }
}

// A user's own recording in the storage folder's recordings/ in place of the
// generated one, with what lies beside it.
struct OwnRecordingCase {
  const char* name;
  const char* notes;  // r1_s1.json beside it; null: none
  bool used;          // the readout describes the rhythm the notes give
  bool logged;        // one log line names the notes
};

class OwnRecording : public ::testing::TestWithParam<OwnRecordingCase> {};

void write_tone(const std::filesystem::path& file, int frames) {
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> f(sf_open(file.c_str(), SFM_WRITE, &info), sf_close);
  ASSERT_TRUE(f) << sf_strerror(nullptr);
  std::vector<short> samples(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    samples[static_cast<std::size_t>(i)] = static_cast<short>(8000 * std::sin(i * 0.05));
  }
  ASSERT_EQ(sf_write_short(f.get(), samples.data(), frames), frames);
}

TEST_P(OwnRecording, ShowsThePadNameUnlessNotesBesideItSayMore) {
  const OwnRecordingCase& c = GetParam();
  constexpr int kFrames = 36000;  // 0.75 s
  constexpr long kPress = 3;
  HeadlessRun run;
  const auto folder = run.storage() / "recordings";
  std::filesystem::create_directories(folder);
  write_tone(folder / "r1_s1.wav", kFrames);
  if (c.notes != nullptr) write_text(folder / "r1_s1.json", c.notes);
  const auto [x, y] = placed_centre(kSharqi1, "sngs_1");
  run.start_screen(kSharqi1).frames(150).input(tap(kPress, x, y));
  ASSERT_EQ(run.run(), 0) << run.stderr_text();

  std::size_t lines = 0;
  for (std::size_t at = 0; (at = run.stderr_text().find("r1_s1.json", at)) != std::string::npos;
       ++at) {
    ++lines;
  }
  EXPECT_EQ(lines, c.logged ? 1u : 0u) << run.stderr_text();

  double position = 0;
  for (long f = kPress; f <= run.last_frame(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    const Json& readout = run.frame(f).at("readout");
    ASSERT_TRUE(readout.is_object());
    if (c.used) {
      // The notes: Saidi at 120 BPM, two cycles in the file.
      EXPECT_EQ(readout.at("name"), "Saidi");
      EXPECT_EQ(readout.at("meter"), "4/4");
      EXPECT_EQ(readout.at("bpm"), 120);
      EXPECT_EQ(readout.at("steps"), 16);
      EXPECT_LE(ring_distance(readout.at("step").get<int>(), step_at(position, kFrames, 2, 16), 16),
                1);
    } else {
      EXPECT_EQ(readout, (Json{{"name", "sngs_1"},
                               {"meter", nullptr},
                               {"bpm", nullptr},
                               {"step", 0},
                               {"steps", 0}}));
    }
    position += kBlockFrames;  // the knob stays at factor 1
  }
}

INSTANTIATE_TEST_SUITE_P(
    Notes, OwnRecording,
    ::testing::Values(
        OwnRecordingCase{"none", nullptr, false, false},
        OwnRecordingCase{"a_recording_entry", R"({"base": "saidi", "bpm": 120, "cycles": 2,
                                                  "frame": "riq", "ka": 0.2})",
                         true, false},
        OwnRecordingCase{"bpm_out_of_range", R"({"base": "saidi", "bpm": 1000, "cycles": 2})",
                         false, true},
        OwnRecordingCase{"unknown_base", R"({"base": "polka", "bpm": 120, "cycles": 2})", false,
                         true},
        OwnRecordingCase{"unknown_field", R"({"base": "saidi", "bpm": 120, "cycles": 2, "x": 1})",
                         false, true},
        OwnRecordingCase{"not_json", "{\"base\": \"saidi\", \"bpm\":", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rp::test
