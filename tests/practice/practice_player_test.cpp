#include "practice/practice_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace rp {
namespace {

constexpr int kSound = 0;  // r1_s1, Maqsum at 111 BPM
constexpr int kBeats = 4;

// Renders at once, each cycle kBeats beats long at the asked tempo; one that
// waits hands each render back at the next take_finished, like the headless
// synthesizer, otherwise only after release().
class FakeSynth : public LoopSynth {
 public:
  explicit FakeSynth(bool waits) : waits_(waits) {}
  [[nodiscard]] bool can_render(const std::string& recording) const override {
    return own_recordings.count(recording) == 0;
  }
  int request(const LoopRequest& request) override {
    requests.push_back(request);
    LoopRender render{.id = static_cast<int>(requests.size())};
    if (fails) {
      render.problem = "cannot";
    } else {
      const double bpm = request.bpm > 0 ? request.bpm : 111;
      const auto cycle = static_cast<std::int64_t>(std::lround(48000.0 * 60 / bpm * kBeats));
      render.loop = MadeLoop{
          .samples = std::make_shared<std::vector<std::int16_t>>(2 * cycle, std::int16_t{1}),
          .cycle_frames = cycle,
          .tempo = bpm / 111};
      if (request.count_in_cycles > 0) {
        render.intro = MadeLoop{.samples = std::make_shared<std::vector<std::int16_t>>(
                                    request.count_in_cycles * cycle, std::int16_t{2}),
                                .cycle_frames = cycle,
                                .tempo = render.loop->tempo};
      }
    }
    (waits_ ? finished_ : held_).push_back(render);
    return render.id;
  }
  std::vector<LoopRender> take_finished() override { return std::exchange(finished_, {}); }
  void release() {
    finished_.insert(finished_.end(), held_.begin(), held_.end());
    held_.clear();
  }

  std::vector<LoopRequest> requests;
  std::set<std::string> own_recordings;
  bool fails = false;

 private:
  bool waits_;
  std::vector<LoopRender> finished_;
  std::vector<LoopRender> held_;
};

// A mixer of one voice whose playhead moves when told: an intro, then a loop
// that wraps, a swap taking effect at the next cycle boundary.
class PlayheadMixer : public Mixer {
 public:
  void play(int sound, bool, int) override {
    calls.push_back("play " + std::to_string(sound));
    voice_ = Voice{.made = false};
  }
  void stop_all() override {
    calls.emplace_back("stop_all");
    voice_.reset();
  }
  void set_pitch(int, double) override {}
  void set_gain(int, double, double) override {}
  std::optional<SlotPosition> position(int) override {
    if (!voice_) return std::nullopt;
    if (!voice_->made) return SlotPosition{.frame = voice_->at % kRecording, .length = kRecording};
    const bool intro = voice_->at < intro_length();
    const std::int64_t length = static_cast<std::int64_t>(voice_->loop.samples->size());
    return SlotPosition{.frame = intro ? voice_->at : (voice_->at - intro_length()) % length,
                        .length = intro ? intro_length() : length,
                        .tempo = voice_->loop.tempo,
                        .intro = intro,
                        .made = true};
  }
  void play_made(int sound, MadeLoop loop, MadeLoop intro, int) override {
    calls.push_back("play_made " + std::to_string(sound) + (intro.samples ? " with intro" : ""));
    voice_ = Voice{.made = true, .loop = std::move(loop), .intro = std::move(intro)};
  }
  void swap_at_cycle(int, MadeLoop loop) override {
    calls.emplace_back("swap_at_cycle");
    if (voice_) voice_->next = std::move(loop);
  }

  // Moves the playhead on by `frames`, and says each cycle's tempo as it begins.
  void advance(std::int64_t frames) {
    if (!voice_) return;
    for (std::int64_t i = 0; i < frames; ++i) {
      if (!voice_->made) {  // a recording: a swap goes over at its next cycle
        if (++voice_->at % kRecordingCycle == 0 && voice_->next) {
          voice_ = Voice{.made = true, .loop = *voice_->next};
          cycle_tempi.push_back(std::lround(111 * voice_->loop.tempo));
        }
        continue;
      }
      ++voice_->at;
      const std::int64_t in_loop = voice_->at - intro_length();
      if (in_loop < 0 || in_loop % voice_->loop.cycle_frames != 0) continue;
      if (voice_->next) {  // a boundary: the swapped loop starts here
        voice_->loop = *voice_->next;
        voice_->next.reset();
        voice_->at = intro_length();
      }
      cycle_tempi.push_back(std::lround(111 * voice_->loop.tempo));
    }
  }

  std::vector<std::string> calls;
  std::vector<long> cycle_tempi;  // the BPM of each cycle begun
  // A recording: two cycles at 111 BPM, as the fake synthesizer renders it.
  static constexpr std::int64_t kRecordingCycle = 103784;
  static constexpr std::int64_t kRecording = 2 * kRecordingCycle;

 private:
  struct Voice {
    bool made = false;
    MadeLoop loop;
    MadeLoop intro;
    std::optional<MadeLoop> next;
    std::int64_t at = 0;  // frames played since the voice began
  };
  [[nodiscard]] std::int64_t intro_length() const {
    return voice_ && voice_->intro.samples
               ? static_cast<std::int64_t>(voice_->intro.samples->size())
               : 0;
  }
  std::optional<Voice> voice_;
};

class PracticePlayerTest : public testing::Test {
 protected:
  PracticePlayerTest()
      : sounds_(SoundList::load(std::string(RP_SOURCE_DATA_DIR) + "/sounds.json")),
        sheets_(RhythmSheets::load(std::string(RP_SOURCE_DATA_DIR) + "/rhythms.json", sounds_)) {}

  PracticePlayer make(FakeSynth& synth, const std::string& spec) {
    PracticePlayer player(mixer_, &synth, sounds_, &sheets_);
    player.set_settings(*parse_practice(spec).settings);
    return player;
  }
  // A pad's press: stop everything, play its loop.
  static void press(PracticePlayer& player, int sound = kSound) {
    player.stop_all();
    player.play(sound, true, 1);
  }
  // Frames of 800 samples, each after its tick as the frame loop runs them.
  void run_frames(PracticePlayer& player, int frames) {
    for (int i = 0; i < frames; ++i) {
      player.tick();
      mixer_.advance(800);
    }
  }

  SoundList sounds_;
  RhythmSheets sheets_;
  PlayheadMixer mixer_;
};

TEST_F(PracticePlayerTest, DefaultSettingsPlayTheRecordingAsItIs) {
  FakeSynth synth(true);
  PracticePlayer player = make(synth, "");
  press(player);
  EXPECT_EQ(mixer_.calls, (std::vector<std::string>{"stop_all", "play 0"}));
  EXPECT_TRUE(synth.requests.empty());
  EXPECT_FALSE(player.sound().bpm);
}

TEST_F(PracticePlayerTest, APressPlaysTheRenderWithItsCountInInTheSameFrame) {
  FakeSynth synth(true);
  PracticePlayer player = make(synth, "bpm=80,count-in=1,mute=claps,click=1");
  press(player);
  EXPECT_EQ(mixer_.calls, (std::vector<std::string>{"stop_all", "play_made 0 with intro"}));
  ASSERT_EQ(synth.requests.size(), 1U);
  const LoopRequest& r = synth.requests[0];
  EXPECT_EQ(r.recording, "r1_s1");
  EXPECT_EQ(r.bpm, 80);
  EXPECT_EQ(r.count_in_cycles, 1);
  EXPECT_TRUE(r.click);
  EXPECT_FALSE(r.claps);
  EXPECT_TRUE(r.goblet && r.frame);
  EXPECT_EQ(player.sound().bpm, 80);
  EXPECT_FALSE(player.sound().rendering);
}

TEST_F(PracticePlayerTest, AtItsOwnTempoTheRenderIsAskedForWithoutATempo) {
  FakeSynth synth(true);
  PracticePlayer player = make(synth, "skeleton=1");
  press(player);
  ASSERT_EQ(synth.requests.size(), 1U);
  EXPECT_EQ(synth.requests[0].bpm, 0);
  EXPECT_TRUE(synth.requests[0].skeleton);
  EXPECT_EQ(player.sound().bpm, 111);
}

TEST_F(PracticePlayerTest, AFirstPressWaitsForOneRenderStandingAtTheStart) {
  FakeSynth synth(false);
  PracticePlayer player = make(synth, "bpm=60");
  press(player);
  EXPECT_EQ(mixer_.calls, (std::vector<std::string>{"stop_all"}));
  EXPECT_TRUE(player.sound().rendering);
  const auto waiting = player.position(kSound);
  ASSERT_TRUE(waiting);
  EXPECT_EQ(waiting->frame, 0);
  EXPECT_NEAR(waiting->tempo, 60.0 / 111, 1e-12);
  player.tick();
  EXPECT_EQ(mixer_.calls.size(), 1U);
  synth.release();
  player.tick();
  EXPECT_EQ(mixer_.calls.back(), "play_made 0");
  EXPECT_FALSE(player.sound().rendering);
}

// A render is kept: the same pad pressed again with the same settings starts
// at once, with no render to wait for.
TEST_F(PracticePlayerTest, APressAgainPlaysTheKeptRenderAtOnce) {
  FakeSynth synth(false);
  PracticePlayer player = make(synth, "bpm=60,count-in=2");
  press(player);
  synth.release();
  player.tick();
  ASSERT_EQ(mixer_.calls.back(), "play_made 0 with intro");
  press(player);
  EXPECT_EQ(mixer_.calls.back(), "play_made 0 with intro");
  EXPECT_FALSE(player.sound().rendering);
  EXPECT_EQ(synth.requests.size(), 1U);
  player.stop_all();
  player.set_settings(*parse_practice("bpm=61").settings);
  press(player);
  EXPECT_EQ(synth.requests.size(), 2U);  // other settings: a render of their own
  EXPECT_TRUE(player.sound().rendering);
}

TEST_F(PracticePlayerTest, AStopBeforeTheRenderKeepsItSilent) {
  FakeSynth synth(false);
  PracticePlayer player = make(synth, "bpm=60");
  press(player);
  player.stop_all();
  synth.release();
  player.tick();
  EXPECT_EQ(mixer_.calls, (std::vector<std::string>{"stop_all", "stop_all"}));
  EXPECT_FALSE(player.position(kSound));
}

TEST_F(PracticePlayerTest, WhatCannotBeRenderedPlaysTheRecording) {
  FakeSynth own(true);
  own.own_recordings = {"r1_s1"};
  PracticePlayer player = make(own, "bpm=60");
  EXPECT_FALSE(player.can_render(kSound));
  press(player);
  EXPECT_EQ(mixer_.calls.back(), "play 0");
  EXPECT_TRUE(own.requests.empty());

  FakeSynth failing(true);
  failing.fails = true;
  PracticePlayer other = make(failing, "bpm=60");
  press(other);
  EXPECT_EQ(mixer_.calls.back(), "play 0");
}

TEST_F(PracticePlayerTest, AChangeWhileItPlaysIsSwappedInAtTheNextCycle) {
  FakeSynth synth(true);
  PracticePlayer player = make(synth, "bpm=80");
  press(player);
  run_frames(player, 10);
  player.set_settings(*parse_practice("bpm=90,mute=frame").settings);
  player.tick();
  EXPECT_EQ(mixer_.calls.back(), "swap_at_cycle");
  ASSERT_EQ(synth.requests.size(), 2U);
  EXPECT_EQ(synth.requests[1].bpm, 90);
  EXPECT_EQ(synth.requests[1].count_in_cycles, 0);
  EXPECT_FALSE(synth.requests[1].frame);
  run_frames(player, 400);
  EXPECT_EQ(player.sound().bpm, 90);
  EXPECT_EQ(mixer_.cycle_tempi.back(), 90);
}

// A change while the recording plays as it is: rendered while it plays on,
// the render is handed to the mixer's swap (which takes it over at the
// recording's next cycle boundary) and the readout follows it once it sounds.
TEST_F(PracticePlayerTest, ARecordingThatPlaysIsHandedToTheRenderBySwap) {
  FakeSynth synth(true);
  PracticePlayer player = make(synth, "");
  press(player);
  run_frames(player, 10);
  player.set_settings(*parse_practice("bpm=90,click=1").settings);
  player.tick();
  EXPECT_EQ(mixer_.calls.back(), "swap_at_cycle");
  ASSERT_EQ(synth.requests.size(), 1U);
  EXPECT_EQ(synth.requests[0].bpm, 90);
  EXPECT_EQ(synth.requests[0].count_in_cycles, 0);
  EXPECT_FALSE(player.sound().bpm);  // the recording still sounds
  run_frames(player, 130);           // past the first cycle's end
  EXPECT_EQ(player.sound().bpm, 90);
  EXPECT_EQ(mixer_.cycle_tempi, (std::vector<long>{90}));
}

// Back to the defaults before the render sounds: the recording plays on.
TEST_F(PracticePlayerTest, DefaultsAgainBeforeTheSwapKeepTheRecording) {
  FakeSynth synth(false);
  PracticePlayer player = make(synth, "");
  press(player);
  player.set_settings(*parse_practice("skeleton=1").settings);
  player.tick();
  EXPECT_TRUE(player.sound().rendering);
  player.set_settings(PracticeSettings{});
  synth.release();
  run_frames(player, 300);
  EXPECT_EQ(mixer_.calls, (std::vector<std::string>{"stop_all", "play 0"}));
  EXPECT_FALSE(player.sound().rendering);
  EXPECT_TRUE(mixer_.cycle_tempi.empty());
}

// The count-in is no cycle of the trainer's: its first tempo sounds EVERY
// whole cycles after it, also when it steps every cycle.
class TrainerEvery : public PracticePlayerTest, public testing::WithParamInterface<int> {};

TEST_P(TrainerEvery, RaisesTheTempoEveryNCyclesAndHolds) {
  const int every = GetParam();
  FakeSynth synth(true);
  PracticePlayer player = make(synth, "trainer=80:120:4:" + std::to_string(every) + ",count-in=1");
  press(player);
  // 11 tempi of EVERY cycles each, then some held; a cycle at 80 BPM is 3 s.
  run_frames(player, 60 * 60);
  std::vector<long> expected;
  for (long bpm = 80; bpm <= 120; bpm += 4) expected.insert(expected.end(), every, bpm);
  ASSERT_GE(mixer_.cycle_tempi.size(), expected.size() + 2);
  const std::vector<long> first(mixer_.cycle_tempi.begin(),
                                mixer_.cycle_tempi.begin() + static_cast<long>(expected.size()));
  EXPECT_EQ(first, expected);
  for (std::size_t i = expected.size(); i < mixer_.cycle_tempi.size(); ++i) {
    EXPECT_EQ(mixer_.cycle_tempi[i], 120);
  }
  EXPECT_EQ(player.sound().bpm, 120);
  EXPECT_EQ(synth.requests.front().count_in_cycles, 1);
  EXPECT_EQ(synth.requests.size(), 11U);  // 80, then each step once
}

INSTANTIATE_TEST_SUITE_P(Cycles, TrainerEvery, testing::Values(1, 2),
                         [](const auto& info) { return "every_" + std::to_string(info.param); });

// The trainer counts cycles from where the loop stands at each tick, so
// ticks far apart (a hidden page's, driven by a timer a tenth of a second
// apart) climb as frames do, a step on each cycle boundary (after a count-in,
// so that the first tempo's cycle is among those the mixer lists).
class TrainerTicksApart : public PracticePlayerTest, public testing::WithParamInterface<int> {};

TEST_P(TrainerTicksApart, StepsEveryCycleAsWithFrames) {
  const std::int64_t frames_apart = GetParam();
  FakeSynth synth(true);
  PracticePlayer player = make(synth, "trainer=100:124:8:1,count-in=1");
  press(player);
  for (std::int64_t played = 0; played < std::int64_t{48000} * 12; played += frames_apart) {
    player.tick();
    mixer_.advance(frames_apart);
  }
  const std::vector<long> climb(mixer_.cycle_tempi.begin(), mixer_.cycle_tempi.begin() + 4);
  EXPECT_EQ(climb, (std::vector<long>{100, 108, 116, 124}));
  EXPECT_EQ(mixer_.cycle_tempi.back(), 124);
  EXPECT_EQ(synth.requests.size(), 4U);
}

INSTANTIATE_TEST_SUITE_P(Frames, TrainerTicksApart, testing::Values(800, 4800, 12000),
                         [](const auto& info) { return std::to_string(info.param) + "_apart"; });

// A change still to come by itself keeps a host's ticks going: the trainer
// below its top, or a render not sounding yet; a loop that holds needs none.
TEST_F(PracticePlayerTest, ChangesAheadWhileTheTrainerClimbsOrARenderIsToSound) {
  FakeSynth synth(false);
  PracticePlayer player = make(synth, "trainer=100:108:8:1");
  EXPECT_FALSE(player.changes_ahead());  // nothing plays
  press(player);
  EXPECT_TRUE(player.changes_ahead());  // its first render is on its way
  synth.release();
  run_frames(player, 1);
  EXPECT_EQ(player.sound().bpm, 100);
  EXPECT_TRUE(player.changes_ahead());  // 108 to come
  for (int i = 0; i < 600 && player.sound().bpm != 108; ++i) {
    synth.release();
    run_frames(player, 1);
  }
  EXPECT_EQ(player.sound().bpm, 108);
  EXPECT_FALSE(player.changes_ahead());  // it holds at the top

  player.set_settings(*parse_practice("bpm=90").settings);
  EXPECT_TRUE(player.changes_ahead());  // a change asked for, not sounding yet
  for (int i = 0; i < 600 && player.sound().bpm != 90; ++i) {
    synth.release();
    run_frames(player, 1);
  }
  EXPECT_EQ(player.sound().bpm, 90);
  EXPECT_FALSE(player.changes_ahead());
  player.stop_all();
  EXPECT_FALSE(player.changes_ahead());
}

TEST_F(PracticePlayerTest, ARenderIsPlacedForTheReadoutAsOneSheetCycleAPart) {
  FakeSynth synth(true);
  PracticePlayer player = make(synth, "bpm=80,count-in=1");
  press(player);
  const RhythmSheet* sheet = sheets_.find(kSound);
  ASSERT_NE(sheet, nullptr);
  const std::int64_t cycle = std::lround(48000.0 * 60 / 80 * kBeats);
  mixer_.advance(cycle / 2);  // half way through the count-in
  auto position = player.position(kSound);
  ASSERT_TRUE(position);
  EXPECT_TRUE(position->intro);
  EXPECT_EQ(position->length, cycle * sheet->cycles);
  EXPECT_EQ(position->frame, cycle / 2);
  mixer_.advance(cycle + cycle / 2 + cycle / 4);  // a quarter into the loop's second cycle
  position = player.position(kSound);
  ASSERT_TRUE(position);
  EXPECT_FALSE(position->intro);
  EXPECT_EQ(position->frame, cycle / 4);
  EXPECT_NEAR(position->tempo, 80.0 / 111, 1e-12);
}

}  // namespace
}  // namespace rp
