// Made loops through the real mixer on the loopback device: the intro, the
// loop's cycles and a swap join sample-exact at any rate.
#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "platform/openal/openal_mixer.h"

namespace rp {
namespace {

using test::RecordingLog;
using test::TempFolder;
using Samples = std::vector<int16_t>;

constexpr int kBlock = 800;
enum : int { kMade, kReference };

MadeLoop made(const Samples& samples, std::int64_t cycle, double tempo = 1) {
  return MadeLoop{std::make_shared<const Samples>(samples), cycle, tempo};
}

Samples cycle_of(const Samples& loop, std::int64_t cycle_frames, std::int64_t cycle) {
  return {loop.begin() + cycle * cycle_frames, loop.begin() + (cycle + 1) * cycle_frames};
}

void append(Samples& to, const Samples& more) { to.insert(to.end(), more.begin(), more.end()); }

class MadeLoopTest : public ::testing::Test {
 protected:
  // Two cycles of 1700 frames (not a multiple of the block), and a new loop
  // of three cycles of 1300 (another tempo).
  static constexpr std::int64_t kOldCycle = 1700;
  static constexpr std::int64_t kNewCycle = 1300;

  void SetUp() override {
    old_ = test::noise(2 * kOldCycle, 7);
    new_ = test::noise(3 * kNewCycle, 11);
    intro_ = test::sine(900, 50, 12000);
  }

  // A loopback mixer whose sound kReference plays `reference` (written as
  // a recording), so that a made voice can be set against the same samples
  // played from one static buffer at the same rate.
  std::unique_ptr<OpenAlMixer> open(const Samples& reference = {0}) {
    test::write_recording(folder_.path() / "reference.flac", reference);
    auto mixer = OpenAlMixer::open_loopback({{"made", "reference"}, {folder_.path()}}, log_);
    EXPECT_TRUE(mixer) << (log_.lines.empty() ? "" : log_.lines[0]);
    return mixer;
  }

  static Samples render(OpenAlMixer& mixer, int blocks) {
    Samples out(static_cast<std::size_t>(blocks) * kBlock);
    for (int b = 0; b < blocks; ++b) mixer.render(out.data() + b * kBlock, kBlock);
    return out;
  }

  TempFolder folder_;
  RecordingLog log_;
  Samples old_;
  Samples new_;
  Samples intro_;
};

TEST_F(MadeLoopTest, CyclesFollowEachOtherSampleExact) {
  auto mixer = open();
  ASSERT_TRUE(mixer);
  mixer->play_made(kMade, made(old_, kOldCycle), MadeLoop{}, 1);
  const Samples out = render(*mixer, 20);  // 4.7 loops
  for (std::size_t i = 0; i < out.size(); ++i) {
    ASSERT_EQ(out[i], old_[i % old_.size()]) << "sample " << i;
  }
}

TEST_F(MadeLoopTest, TheCountInPlaysOnceThenTheLoopWithoutAGap) {
  auto mixer = open();
  ASSERT_TRUE(mixer);
  mixer->play_made(kMade, made(old_, kOldCycle), made(intro_, 450), 1);
  Samples expected = intro_;
  for (int i = 0; i < 4; ++i) append(expected, old_);
  const Samples out = render(*mixer, static_cast<int>(expected.size()) / kBlock);
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], expected[i]) << "sample " << i;
}

// A swap asked before a frame's block goes over at the first boundary of the
// old loop from there on, into the next cycle of the new one; at every rate
// the output is what one static buffer of the same samples gives.
TEST_F(MadeLoopTest, ASwapGoesOverAtTheNextBoundaryAtEveryRate) {
  struct Case {
    const char* what;
    double rate;
    int swap_block;  // the swap is asked before this block is rendered
    int old_cycles;  // cycles of the old loop that sound before the new one
  };
  const Case cases[] = {
      {"at 1, in the first cycle", 1.0, 1, 1},   // asked at 800: boundary 1700
      {"at 1, in the second cycle", 1.0, 3, 2},  // asked at 2400: boundary 3400
      {"at 1, in the third cycle", 1.0, 6, 3},   // asked at 4800: boundary 5100
      {"slowest slider", 0.88, 2, 1},            // asked at 1408: boundary 1700
      {"fastest slider", 17.0 / 15, 5, 3},       // asked at 4533: boundary 5100
      {"half speed", 0.5, 4, 1},                 // asked at 1600: boundary 1700
  };
  for (const Case& c : cases) {
    Samples expected;
    for (int k = 0; k < c.old_cycles; ++k) append(expected, cycle_of(old_, kOldCycle, k % 2));
    for (int k = c.old_cycles; k < c.old_cycles + 12; ++k) {
      append(expected, cycle_of(new_, kNewCycle, k % 3));
    }
    const int blocks = static_cast<int>(expected.size() / c.rate / kBlock) - 2;
    auto mixer = open(expected);
    ASSERT_TRUE(mixer);
    mixer->set_pitch(kMade, c.rate);
    mixer->set_pitch(kReference, c.rate);
    mixer->set_gain(kReference, 0, 0);
    mixer->play_made(kMade, made(old_, kOldCycle), MadeLoop{}, 1);
    Samples out = render(*mixer, c.swap_block);
    mixer->swap_at_cycle(kMade, made(new_, kNewCycle, 1.3));
    append(out, render(*mixer, blocks - c.swap_block));

    auto reference = open(expected);
    reference->set_pitch(kReference, c.rate);
    reference->play(kReference, false, 1);
    const Samples want = render(*reference, blocks);
    for (std::size_t i = 0; i < out.size(); ++i) {
      ASSERT_EQ(out[i], want[i]) << c.what << ", sample " << i;
    }
  }
}

TEST_F(MadeLoopTest, TheTempoSliderMovesAMadeVoiceAsARecording) {
  auto mixer = open(old_);
  ASSERT_TRUE(mixer);
  auto reference = open(old_);
  mixer->play_made(kMade, made(old_, kOldCycle), MadeLoop{}, 1);
  reference->play(kReference, true, 1);
  Samples out;
  Samples want;
  for (const double rate : {1.0, 0.88, 17.0 / 15, 0.5, 1.0}) {
    mixer->set_pitch(kMade, rate);
    reference->set_pitch(kReference, rate);
    append(out, render(*mixer, 4));
    append(want, render(*reference, 4));
  }
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], want[i]) << "sample " << i;
}

TEST_F(MadeLoopTest, PositionFollowsTheIntroTheLoopAndTheSwap) {
  auto mixer = open();
  ASSERT_TRUE(mixer);
  mixer->set_pitch(kMade, 0.5);
  mixer->play_made(kMade, made(old_, kOldCycle, 0.75), made(intro_, 450, 0.75), 1);
  struct Expect {
    int blocks;  // rendered before the look
    std::int64_t frame;
    std::int64_t length;
    double tempo;
    bool intro;
  };
  // At half speed a block plays 400 frames: the intro ends at block 2.25.
  const Expect looks[] = {
      {0, 0, 900, 0.75, true},      {2, 800, 900, 0.75, true},   {1, 300, 3400, 0.75, false},
      {5, 2300, 3400, 0.75, false}, {3, 100, 3400, 0.75, false},
  };
  for (const Expect& e : looks) {
    render(*mixer, e.blocks);
    const auto p = mixer->position(kMade);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->frame, e.frame);
    EXPECT_EQ(p->length, e.length);
    EXPECT_DOUBLE_EQ(p->tempo, e.tempo);
    EXPECT_EQ(p->intro, e.intro);
    EXPECT_DOUBLE_EQ(p->rate, 0.5);
    EXPECT_TRUE(p->made);
  }
  // 4400 frames played: the intro, and 100 into the loop's second pass. The
  // swap goes over at frame 1700 of it, 3200 frames (8 blocks) on.
  mixer->swap_at_cycle(kMade, made(new_, kNewCycle, 1.5));
  render(*mixer, 10);
  const auto p = mixer->position(kMade);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->length, 3 * kNewCycle);
  EXPECT_DOUBLE_EQ(p->tempo, 1.5);
  EXPECT_FALSE(p->intro);
}

// A pad's own recording, looping, goes over at the end of its pass into the
// new loop's first cycle, as if one buffer held both.
TEST_F(MadeLoopTest, ALoopingRecordingGoesOverAtTheEndOfItsPass) {
  for (const double rate : {1.0, 0.88, 17.0 / 15}) {
    const Samples recording = test::noise(2500, 13);  // not a multiple of the block
    Samples expected = recording;
    append(expected, recording);
    for (int i = 0; i < 4; ++i) append(expected, new_);
    test::write_recording(folder_.path() / "made.flac", recording);
    auto mixer = open();
    ASSERT_TRUE(mixer);
    mixer->set_pitch(kMade, rate);
    mixer->play(kMade, true, 1);
    Samples out = render(*mixer, 4);  // into the second pass
    mixer->swap_at_cycle(kMade, made(new_, kNewCycle, 1.3));
    const auto still = mixer->position(kMade);  // the recording plays on
    ASSERT_TRUE(still);
    EXPECT_FALSE(still->made);
    EXPECT_EQ(still->length, 2500);
    const int blocks = static_cast<int>(expected.size() / rate / kBlock) - 2;
    append(out, render(*mixer, blocks - 4));

    auto reference = open(expected);
    reference->set_pitch(kReference, rate);
    reference->play(kReference, false, 1);
    const Samples want = render(*reference, blocks);
    for (std::size_t i = 0; i < out.size(); ++i) {
      ASSERT_EQ(out[i], want[i]) << "rate " << rate << ", sample " << i;
    }
    const auto p = mixer->position(kMade);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->length, 3 * kNewCycle);
    EXPECT_DOUBLE_EQ(p->tempo, 1.3);
    EXPECT_TRUE(p->made);
  }
}

// A recording whose cycles the mixer was told plays cycle by cycle: looped,
// sample for sample as from one buffer, and a swap asked in its second cycle
// goes over at that cycle's end into the new loop's third cycle, at every
// rate.
TEST_F(MadeLoopTest, ALoopingRecordingWithCyclesGoesOverAtItsNextCycleBoundary) {
  constexpr std::int64_t kCycle = 1250;
  const Samples recording = test::noise(4 * kCycle, 13);
  for (const bool swap : {false, true}) {
    for (const double rate : {1.0, 0.88, 17.0 / 15}) {
      SCOPED_TRACE(std::string(swap ? "swapped" : "looped") + " at rate " + std::to_string(rate));
      Samples expected = recording;
      if (swap) {
        expected.resize(2 * kCycle);
        for (const std::int64_t c : {2, 0, 1, 2, 0, 1})
          append(expected, cycle_of(new_, kNewCycle, c));
      } else {
        append(expected, recording);
      }
      test::write_recording(folder_.path() / "made.flac", recording);
      auto mixer = open();
      ASSERT_TRUE(mixer);
      mixer->set_cycles(kMade, 4);
      mixer->set_pitch(kMade, rate);
      mixer->play(kMade, true, 1);
      Samples out = render(*mixer, 2);  // into the recording's second cycle
      if (swap) mixer->swap_at_cycle(kMade, made(new_, kNewCycle, 1.3));
      const auto still = mixer->position(kMade);
      ASSERT_TRUE(still);
      EXPECT_FALSE(still->made) << "the recording plays on";
      EXPECT_EQ(still->length, 4 * kCycle);
      const int blocks = static_cast<int>(static_cast<double>(expected.size()) / rate / kBlock) - 2;
      append(out, render(*mixer, blocks - 2));

      auto reference = open(expected);
      reference->set_pitch(kReference, rate);
      reference->play(kReference, false, 1);
      const Samples want = render(*reference, blocks);
      for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], want[i]) << "sample " << i;
      const auto p = mixer->position(kMade);
      ASSERT_TRUE(p);
      EXPECT_EQ(p->made, swap);
      EXPECT_EQ(p->length, swap ? 3 * kNewCycle : 4 * kCycle);
    }
  }
}

// A queue holds one format: a recording at 44 100 Hz loops on as it was.
TEST_F(MadeLoopTest, ARecordingAtAnotherRateLoopsOn) {
  const Samples recording = test::noise(2500, 13);
  test::write_recording(folder_.path() / "made.flac", recording, 44100);
  auto mixer = open();
  ASSERT_TRUE(mixer);
  mixer->play(kMade, true, 1);
  render(*mixer, 1);
  mixer->swap_at_cycle(kMade, made(new_, kNewCycle));
  render(*mixer, 20);
  const auto p = mixer->position(kMade);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->length, 2500);
  EXPECT_DOUBLE_EQ(p->tempo, 1);
  EXPECT_FALSE(p->made);
}

TEST_F(MadeLoopTest, StopAllEndsAMadeVoiceAndFreesItsBuffers) {
  auto mixer = open();
  ASSERT_TRUE(mixer);
  mixer->play_made(kMade, made(old_, kOldCycle), made(intro_, 450), 1);
  render(*mixer, 3);
  mixer->stop_all();
  EXPECT_FALSE(mixer->position(kMade));
  const Samples out = render(*mixer, 2);
  for (std::size_t i = 192; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
  EXPECT_EQ(mixer->busy_voices(), 0);
  mixer->play_made(kMade, made(new_, kNewCycle), MadeLoop{}, 1);
  const Samples again = render(*mixer, 2);
  for (std::size_t i = 0; i < again.size(); ++i) ASSERT_EQ(again[i], new_[i % new_.size()]) << i;
}

}  // namespace
}  // namespace rp
