/*
 * Plays fixture recordings through an OpenAlMixer on a loopback device and compares the mixed
 * samples with the recordings they came from. A test writes its files to a temporary folder, opens
 * a mixer over them, then alternates control calls such as play, set_pitch, set_gain and stop_all
 * with rendering. Controls are issued between blocks of 800 samples, so the sample where a change
 * must show is known exactly. The later tests ask for voice positions instead of listening, and
 * two look into the sound bank behind the mixer to check eviction and independence from its decode
 * worker.
 */
#include "platform/openal/openal_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <thread>

#include "audio_test_support.h"

namespace rp {
namespace {

using test::RecordingLog;
using test::TempFolder;

// At the fixtures' 48000 samples per second a block is a sixtieth of a second, so a one-second
// recording lasts exactly 60 blocks.
constexpr int kBlock = 800;
constexpr int kLoopLength = 1000;    // not a multiple of the block: seams fall mid-block
constexpr double kTonePeriod = 100;  // 480 Hz

// Sound asset indices of the fixture list.
enum : int { kNoise, kTone, kDc1000, kDc2000, kDc4000, kStep, kQuietTone, kMissing, kCorrupt };

// Gives each test its own folder, log and recordings, so log line counts and remembered pitches or
// gains start fresh.
class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto write = [this](const char* name, const std::vector<int16_t>& samples) {
      test::write_recording(folder_.path() / (std::string(name) + ".flac"), samples);
    };
    noise_ = test::noise(kLoopLength, 99);
    tone_ = test::sine(48000, kTonePeriod, 20000);
    write("noise", noise_);
    write("tone", tone_);
    write("dc1000", test::constant(48000, 1000));
    write("dc2000", test::constant(48000, 2000));
    write("dc4000", test::constant(48000, 4000));
    std::vector<int16_t> step = test::constant(48000, 3000);
    // One loud first sample over a flat 3000 marks the start of the recording, so a test can see
    // exactly where a voice began.
    step[0] = 30000;
    write("step", step);
    write("quiet", test::sine(48000, kTonePeriod, 1000));
    std::ofstream(folder_.path() / "corrupt.flac") << "RIFF nonsense";
  }

  // A sound's number is its place in this list, so the order must match the enum above. "missing"
  // is listed but SetUp writes no file for it.
  std::unique_ptr<OpenAlMixer> open(MixerOptions options = {}) {
    SoundBankConfig sounds{
        {"noise", "tone", "dc1000", "dc2000", "dc4000", "step", "quiet", "missing", "corrupt"},
        {folder_.path()}};
    auto mixer = OpenAlMixer::open_loopback(std::move(sounds), log_, options);
    EXPECT_TRUE(mixer) << (log_.lines.empty() ? "" : log_.lines[0]);
    return mixer;
  }

  // Asks for one block per call rather than one long buffer, so the mixer sees the same block
  // boundaries as in a real run.
  static std::vector<int16_t> render(OpenAlMixer& mixer, int blocks) {
    std::vector<int16_t> out(static_cast<std::size_t>(blocks) * kBlock);
    for (int b = 0; b < blocks; ++b) mixer.render(out.data() + b * kBlock, kBlock);
    return out;
  }

  TempFolder folder_;
  RecordingLog log_;
  std::vector<int16_t> noise_;
  std::vector<int16_t> tone_;
};

TEST_F(MixerTest, LoopRepeatsSampleExactAcrossItsSeam) {
  auto mixer = open();
  mixer->play(kNoise, true, 1);
  // The first seam is at output sample 1000, which is sample 200 of the second block.
  auto out = render(*mixer, 8);  // 6.4 loop lengths
  for (std::size_t i = 0; i < out.size(); ++i) {
    ASSERT_NEAR(out[i], noise_[i % kLoopLength], 1) << "sample " << i;
  }
}

TEST_F(MixerTest, PitchFactorScalesTheFrequency) {
  const double factors[] = {17.0 / 15.0, 0.88, 1.0};
  // A fresh mixer for each factor keeps the pitch remembered from the last round out of the next.
  for (double factor : factors) {
    auto mixer = open();
    mixer->play(kTone, true, 1);
    mixer->set_pitch(kTone, factor);
    auto out = render(*mixer, 30);
    // A period of 100 samples is 0.01 cycles per sample, so a factor of 17/15 should measure about
    // 0.01133.
    double expected = factor / kTonePeriod;
    EXPECT_NEAR(test::measured_frequency(out) / expected, 1.0, 0.005) << factor;
  }
}

TEST_F(MixerTest, PitchIsRememberedForLaterVoices) {
  auto mixer = open();
  // No voice exists yet, so the factor has to be stored with the sound and applied when play
  // starts one.
  mixer->set_pitch(kTone, 17.0 / 15.0);
  mixer->play(kTone, true, 1);
  auto out = render(*mixer, 30);
  EXPECT_NEAR(test::measured_frequency(out) * kTonePeriod, 17.0 / 15.0, 0.005);
}

TEST_F(MixerTest, GainSetsTheLevelNowAndForLaterVoices) {
  struct Case {
    double gain;
    double expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Infinity is held to the upper limit of 4 and a negative gain to 0, while NaN is ignored and
  // leaves the 0.7 set before it. The quiet tone peaks at 1000, so even a gain of 4 stays far from
  // clipping.
  const Case cases[] = {{0.975, 0.975}, {0.025, 0.025}, {0.5, 0.5}, {3.0, 3.0},
                        {inf, 4.0},     {-2.0, 0.0},    {nan, 0.7}};
  const double full = test::rms(test::sine(48000, kTonePeriod, 1000));
  for (const Case& c : cases) {
    auto later = open();
    // Setting 0.7 first makes an ignored NaN distinguishable from a reset to full level.
    later->set_gain(kQuietTone, 0.7, 0);
    later->set_gain(kQuietTone, c.gain, 0);
    later->play(kQuietTone, true, 1);
    EXPECT_NEAR(test::rms(render(*later, 6)) / full, c.expected, 0.003) << "later " << c.gain;

    auto now = open();
    now->set_gain(kQuietTone, 0.7, 0);
    now->play(kQuietTone, true, 1);
    render(*now, 2);
    now->set_gain(kQuietTone, c.gain, 0);
    render(*now, 1);  // the library smooths the change over one block
    EXPECT_NEAR(test::rms(render(*now, 6)) / full, c.expected, 0.003) << "now " << c.gain;
  }
}

TEST_F(MixerTest, GainRatioOfTheVolumeSliderEnds) {
  double level[2];
  const double gains[] = {0.025, 0.975};
  for (int i = 0; i < 2; ++i) {
    auto mixer = open();
    mixer->play(kTone, true, 1);
    mixer->set_gain(kTone, gains[i], 0);
    level[i] = test::rms(render(*mixer, 10));
  }
  // The expected ratio is about 0.0256, so the tolerance of 0.0005 allows roughly two percent of
  // error.
  EXPECT_NEAR(level[0] / level[1], 0.025 / 0.975, 0.0005);
}

TEST_F(MixerTest, StopAllSilencesEveryVoiceWithinAShortFade) {
  // The fade is counted in samples: 192 of them are 4 ms. With 0 the ramp loop below is skipped
  // and the very first sample must already be silent.
  for (int fade : {192, 0}) {
    auto mixer = open(MixerOptions{32, fade});
    mixer->play(kTone, true, 1);
    mixer->play(kDc2000, false, 1);
    mixer->play(kNoise, true, 3);
    render(*mixer, 2);
    mixer->stop_all();
    auto out = render(*mixer, 2);
    for (int i = 0; i < fade; ++i) {
      // Three voices at most 20000 + 2000 + 16384, ramping down linearly.
      double envelope = 38384.0 * (fade - i) / fade + 2;
      ASSERT_LE(std::abs(out[i]), envelope) << "fade " << fade << " sample " << i;
    }
    for (std::size_t i = fade; i < out.size(); ++i) {
      ASSERT_EQ(out[i], 0) << "fade " << fade << " sample " << i;
    }
    EXPECT_EQ(mixer->busy_voices(), 0);
  }
}

TEST_F(MixerTest, PlayAfterStopAllStartsAtTheNextBlock) {
  struct Case {
    int fade;
    int first;  // sound playing before the press
  };
  // When the old sound is kStep too, the gain of 0.5 set after stop_all must reach only the new
  // voice. Raising the fading one would add up to 1500 instead of 300 and break the slack.
  for (const Case& c : {Case{0, kDc1000}, Case{192, kDc1000}, Case{0, kStep}, Case{192, kStep}}) {
    auto mixer = open(MixerOptions{32, c.fade});
    mixer->play(c.first, true, 1);
    mixer->set_gain(c.first, 0.1, 0);
    // Three blocks carry an old kStep voice well past its loud first sample, so only its flat part
    // can be heard fading.
    render(*mixer, 3);
    mixer->stop_all();
    mixer->play(kStep, true, 1);
    mixer->set_gain(kStep, 0.5, 0);
    auto out = render(*mixer, 1);
    // The old voice adds at most 3000 * 0.1 while it fades.
    int slack = c.fade > 0 ? 301 : 1;
    // The new voice's first sample is 30000 * 0.5 = 15000, which shows that it starts at the
    // beginning of the recording on the first sample of the block. From the second sample on it is
    // 3000 * 0.5 = 1500.
    EXPECT_NEAR(out[0], 15000, slack) << c.fade << "/" << c.first;
    for (int i = 1; i < kBlock; ++i) ASSERT_NEAR(out[i], 1500, i < c.fade ? slack : 1) << i;
  }
}

// Headless runs mix one block a frame, whatever the wall clock does.
TEST_F(MixerTest, TheLoopbackDeviceNeverRests) {
  MixerOptions options;
  options.rest_after_silence = std::chrono::milliseconds(1);
  auto mixer = open(options);
  ASSERT_TRUE(mixer);
  mixer->pump();
  // Sleeps longer than the 1 ms rest limit between two pumps, so a device that could rest would
  // have had its chance.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  mixer->pump();
  EXPECT_FALSE(mixer->resting());
  mixer->play(kTone, true, 0);
  EXPECT_GT(test::rms(render(*mixer, 1)), 1000);
}

// The constant levels add up differently for each pair of surviving voices, so a single output
// sample tells which ones are playing. 6000, for example, can only be 2000 + 4000.
TEST_F(MixerTest, BusyPoolStealsByPriorityThenAge) {
  struct Play {
    int sound;
    int priority;
  };
  struct Case {
    const char* what;
    std::vector<Play> plays;
    int expected_level;
  };
  const Case cases[] = {
      {"oldest of equals goes", {{kDc1000, 1}, {kDc2000, 1}, {kDc4000, 1}}, 6000},
      {"lowest priority goes", {{kDc1000, 2}, {kDc2000, 1}, {kDc4000, 1}}, 5000},
      {"higher priorities stay", {{kDc1000, 2}, {kDc2000, 2}, {kDc4000, 1}}, 3000},
      {"a higher newcomer takes the oldest", {{kDc1000, 1}, {kDc2000, 1}, {kDc4000, 2}}, 6000},
  };
  for (const Case& c : cases) {
    // Two voices for three plays, so the third must either take a slot or be refused.
    auto mixer = open(MixerOptions{2, 192});
    for (const Play& p : c.plays) mixer->play(p.sound, true, p.priority);
    auto out = render(*mixer, 1);
    // Sample 400 lies beyond a 192-sample fade, so a voice that was pushed out no longer adds to
    // the level.
    EXPECT_NEAR(out[kBlock / 2], c.expected_level, 2) << c.what;
  }
}

TEST_F(MixerTest, MissingAndCorruptFilesPlaySilenceAndLogOnceEach) {
  auto mixer = open();
  // The repeats check that a failed sound is remembered: three rounds of play and control calls
  // still give one line per file, in the order of first use.
  for (int round = 0; round < 3; ++round) {
    mixer->play(kMissing, true, 1);
    mixer->play(kCorrupt, false, 1);
    mixer->set_pitch(kMissing, 1.1);
    mixer->set_gain(kCorrupt, 0.5, 0);
  }
  auto out = render(*mixer, 2);
  for (int16_t s : out) ASSERT_EQ(s, 0);
  ASSERT_EQ(log_.lines.size(), 2u);
  EXPECT_NE(log_.lines[0].find("missing.flac"), std::string::npos) << log_.lines[0];
  EXPECT_NE(log_.lines[1].find("corrupt.flac"), std::string::npos) << log_.lines[1];
}

TEST_F(MixerTest, UnknownSoundsAreIgnored) {
  auto mixer = open();
  // Nine sounds are listed, numbered 0 to 8, so 9 is the first index past the end.
  for (int sound : {-1, 9, 23, 1 << 20}) {
    mixer->play(sound, true, 1);
    mixer->set_pitch(sound, 2);
    mixer->set_gain(sound, 0.5, 0);
  }
  for (int16_t s : render(*mixer, 1)) ASSERT_EQ(s, 0);
  EXPECT_TRUE(log_.lines.empty());
}

// The library never quite stops a source: a factor of 0 becomes its smallest
// step, 1/4096 of a sample per sample, so the loop creeps instead of halting.
TEST_F(MixerTest, PitchZeroFreezesAndOneResumes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A negative factor is treated like 0 and does not play backwards.
  for (double stop : {0.0, -3.0}) {
    auto mixer = open();
    mixer->play(kNoise, true, 1);
    render(*mixer, 1);
    mixer->set_pitch(kNoise, stop);
    auto frozen = render(*mixer, 1);
    mixer->set_pitch(kNoise, nan);  // ignored: stays frozen
    auto still = render(*mixer, 1);
    // Joining both blocks lets the loop below check the step across their boundary too.
    frozen.insert(frozen.end(), still.begin(), still.end());
    for (std::size_t i = 1; i < frozen.size(); ++i) {
      // Neighbouring noise samples differ by at most 2 * 16384, and 1/4096 of that is 8.
      ASSERT_LE(std::abs(frozen[i] - frozen[i - 1]), 8) << stop << " sample " << i;
    }
    mixer->set_pitch(kNoise, 1);
    auto resumed = render(*mixer, 2);
    // Back at full speed, between samples 800 and 801 of the loop: a blend of
    // the loop's samples from there on.
    const double f = 1600.0 / 4096;
    // The 1600 frozen samples crept forward by 1600 / 4096, about 0.39 of a sample. At i = 199 the
    // blend runs across the seam, from sample 999 to sample 0.
    for (std::size_t i = 0; i < resumed.size(); ++i) {
      double a = noise_[(800 + i) % kLoopLength];
      double b = noise_[(801 + i) % kLoopLength];
      ASSERT_NEAR(resumed[i], a + f * (b - a), 2) << stop << " sample " << i;
    }
  }
}

TEST_F(MixerTest, EvictionKeepsAPlayingLoop) {
  // Room for the short loop and one of the one-second one-shots, each held
  // in its buffer and as samples.
  const std::size_t budget = 2 * 2 * 48000 * sizeof(int16_t);
  SoundBankConfig sounds{
      {"noise", "tone", "dc1000", "dc2000", "dc4000", "step"}, {folder_.path()}, budget};
  auto mixer = OpenAlMixer::open_loopback(std::move(sounds), log_);
  ASSERT_TRUE(mixer);
  mixer->play(kNoise, true, 1);
  std::vector<int16_t> out;
  for (int sound : {kTone, kDc1000, kDc2000, kDc4000, kStep}) {
    // A gain of 0 mutes the one-shot before it starts, so the output must be the loop alone.
    mixer->set_gain(sound, 0, 0);
    mixer->play(sound, false, 0);
    // The recording lasts 60 blocks. The extra one lets the mixer notice the end and give up its
    // hold on the buffer before the next sound needs room.
    auto blocks = render(*mixer, 61);  // until the one-shot has ended
    out.insert(out.end(), blocks.begin(), blocks.end());
    EXPECT_TRUE(mixer->bank().resident(kNoise));
    EXPECT_LE(mixer->bank().resident_bytes(), budget);
  }
  EXPECT_FALSE(mixer->bank().resident(kDc2000));
  // The five stretches are joined, so a glitch in the loop while another sound is loaded or
  // evicted would show at its exact sample.
  for (std::size_t i = 0; i < out.size(); ++i) {
    ASSERT_NEAR(out[i], noise_[i % kLoopLength], 1) << i;
  }
}

TEST_F(MixerTest, OneShotVoicesEndAndFreeTheirSlot) {
  auto mixer = open(MixerOptions{1, 192});
  mixer->play(kNoise, false, 5);  // 1000 samples long
  render(*mixer, 2);
  EXPECT_EQ(mixer->busy_voices(), 0);
  mixer->play(kDc1000, true, 0);  // would lose against the priority-5 voice
  EXPECT_NEAR(render(*mixer, 1)[0], 1000, 1);
}

// Runs one script with sounds decoded on demand, with a preload still under way, and with a
// finished preload. The outputs must be equal sample for sample, so worker timing cannot alter a
// run.
TEST_F(MixerTest, OutputDoesNotDependOnTheDecodeWorker) {
  auto script = [&](bool preload, bool wait) {
    auto mixer = open();
    if (preload) mixer->preload({kNoise, kTone, kStep, kMissing});
    if (wait) mixer->bank().wait_for_worker();
    std::vector<int16_t> out;
    for (int frame = 0; frame < 20; ++frame) {
      mixer->pump();
      if (frame == 0 || frame == 9) {
        mixer->stop_all();
        mixer->play(frame == 0 ? kTone : kNoise, true, 1);
      }
      // The one-shot overlaps the tone and is cut off by the stop_all in frame 9.
      if (frame == 5) mixer->play(kStep, false, 1);
      mixer->set_pitch(kTone, 0.88 + frame * 0.01);
      mixer->set_gain(kNoise, 0.5, 0);
      std::vector<int16_t> block(kBlock);
      mixer->render(block.data(), kBlock);
      out.insert(out.end(), block.begin(), block.end());
    }
    return out;
  };
  auto reference = script(false, false);
  EXPECT_EQ(script(true, false), reference);
  EXPECT_EQ(script(true, true), reference);
}

}  // namespace
}  // namespace rp

namespace rp {
namespace {

// Where a voice stands, as the readout asks for it: in sample frames of the
// recording, moved on by what has been mixed at the voice's rate.
TEST_F(MixerTest, PositionIsWhereTheMixedBlocksLeftTheVoice) {
  auto mixer = open();
  EXPECT_FALSE(mixer->position(kTone)) << "nothing plays yet";
  mixer->set_pitch(kTone, 0.88);
  mixer->play(kTone, true, 1);
  auto at_start = mixer->position(kTone);
  ASSERT_TRUE(at_start);
  EXPECT_EQ(at_start->frame, 0) << "nothing mixed yet";
  EXPECT_EQ(at_start->length, 48000);
  EXPECT_DOUBLE_EQ(at_start->rate, 0.88);
  double expected = 0;
  for (const double factor : {0.88, 17.0 / 15, 1.0, 0.0, 1.0}) {
    mixer->set_pitch(kTone, factor);
    render(*mixer, 10);
    // Ten blocks are 8000 frames, so the factors lead to 7040, about 16107, 24107, 24107 and
    // 32107. That stays below 48000, so no wrap has to be allowed for.
    expected += 10 * kBlock * factor;
    const auto p = mixer->position(kTone);
    ASSERT_TRUE(p);
    // At factor 0 the voice still creeps 8000 / 4096, about 2 frames, which the tolerance of 4
    // covers. The reported rate is nevertheless exactly 0.
    EXPECT_NEAR(static_cast<double>(p->frame), expected, 4) << "after factor " << factor;
    EXPECT_DOUBLE_EQ(p->rate, factor);
  }
  EXPECT_FALSE(mixer->position(kNoise)) << "another sound has no voice";
  EXPECT_FALSE(mixer->position(kMissing));
  EXPECT_FALSE(mixer->position(-1));
}

TEST_F(MixerTest, PositionOfALoopWrapsAtItsLength) {
  auto mixer = open();
  mixer->play(kNoise, true, 1);
  for (int block = 1; block <= 8; ++block) {
    render(*mixer, 1);
    const auto p = mixer->position(kNoise);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->length, kLoopLength);
    // After block 5 the voice has played 4000 frames, and the position must read 0 rather than the
    // length of 1000.
    EXPECT_EQ(p->frame, (block * kBlock) % kLoopLength) << "block " << block;
  }
}

TEST_F(MixerTest, NoPositionOnceStoppedOrEnded) {
  auto mixer = open();
  mixer->play(kNoise, true, 1);
  render(*mixer, 1);
  mixer->stop_all();
  EXPECT_FALSE(mixer->position(kNoise)) << "silenced at once, though still fading";
  mixer->play(kDc1000, false, 1);  // one second, once
  // Thirty blocks are 24000 of the 48000 frames. The further forty bring the total to 56000, past
  // the end.
  render(*mixer, 30);
  EXPECT_TRUE(mixer->position(kDc1000));
  render(*mixer, 40);
  EXPECT_FALSE(mixer->position(kDc1000)) << "a one-shot that has ended";
}

TEST_F(MixerTest, PositionIsTheNewestVoiceOfTheSound) {
  auto mixer = open();
  mixer->play(kTone, true, 1);
  render(*mixer, 5);
  mixer->play(kTone, true, 1);  // a second voice, started after 4000 frames
  render(*mixer, 1);
  const auto p = mixer->position(kTone);
  ASSERT_TRUE(p);
  // The older voice still plays and stands at frame 4800, so 800 can only come from the newer one.
  EXPECT_EQ(p->frame, kBlock);
}

}  // namespace
}  // namespace rp
