/*
 * Runs VoicePool against FakeVoiceOutput and checks both the calls it makes and the positions it
 * reports. The first tests cover slots, priorities, rates, waiting recordings and fades by
 * comparing the noted calls. The later ones cover made loops: counting() builds loops whose sample
 * values tell where a piece was cut, pull() draws pieces as an output would, and setting
 * played_frames moves the playhead. Pieces are cut when they are pulled, so where a test places a
 * swap between two pulls decides which cycle it takes over.
 */
#include "ports/voice_pool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "fake_voice_output.h"

namespace rp {
namespace {

using test::FakeVoiceOutput;
using Supply = VoiceOutput::Supply;
using Calls = std::vector<std::string>;

// Opens its slots on construction and makes the pool's protected steps public, so that a test
// decides when waiting sounds start and when fades end.
class Pool : public VoicePool {
 public:
  explicit Pool(FakeVoiceOutput& output) : VoicePool(output, 8) { open_slots(); }
  using VoicePool::collect_finished;
  using VoicePool::end_fades;
  using VoicePool::start_waiting;
};

// Samples 0, 1, 2, ... from `first` on: every frame says where it came from.
MadeLoop counting(std::int16_t first, std::int64_t cycles, std::int64_t cycle, double tempo = 1) {
  auto samples = std::make_shared<std::vector<std::int16_t>>(cycles * cycle);
  std::iota(samples->begin(), samples->end(), first);
  return MadeLoop{samples, cycle, tempo};
}

struct PieceAt {
  std::int16_t first;  // the piece's first sample
  std::int64_t frames;
  bool intro;
};

std::vector<PieceAt> pieces_of(const std::vector<MadePiece>& pieces) {
  std::vector<PieceAt> out;
  // Reads the sample at `begin`, so a piece has to have samples and at least one frame there.
  for (const MadePiece& p : pieces) out.push_back({(*p.samples)[p.begin], p.frames, p.intro});
  return out;
}

void expect_pieces(const std::vector<MadePiece>& pieces, const std::vector<PieceAt>& expected,
                   const char* what) {
  const auto got = pieces_of(pieces);
  // Stops this helper before the loop could index past the shorter list. The calling test itself
  // goes on.
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].first, expected[i].first) << what << ", piece " << i;
    EXPECT_EQ(got[i].frames, expected[i].frames) << what << ", piece " << i;
    EXPECT_EQ(got[i].intro, expected[i].intro) << what << ", piece " << i;
  }
}

// With two slots full at priority 1, sound 3 at priority 0 finds nothing to steal, and what was
// taken for it is released. Sound 4 ties at priority 1 and a tie may steal, so slot 0, the older,
// is stopped before it is started anew.
TEST(VoicePoolSlots, StartsStealsAndDropsByPriority) {
  FakeVoiceOutput out(2);
  Pool pool(out);
  pool.play(1, true, 1);
  pool.play(2, false, 1);
  pool.play(3, true, 0);  // lower than both: dropped, its recording let go
  pool.play(4, true, 1);  // takes the oldest of equals
  EXPECT_EQ(out.calls, (Calls{"take 1", "start 0 sound 1 loop rate 1 gain 1", "take 2",
                              "start 1 sound 2 once rate 1 gain 1", "take 3", "release 3", "take 4",
                              "stop 0", "start 0 sound 4 loop rate 1 gain 1"}));
  EXPECT_EQ(pool.busy_voices(), 2);
}

TEST(VoicePoolSlots, UnknownAndSilentSoundsTakeNoSlot) {
  FakeVoiceOutput out(1);
  out.supply[2] = Supply::kSilence;
  Pool pool(out);
  // The fake knows sounds 0 to 7, so these three lie just below, just above and far beyond the
  // range. None may reach the output, not even as a "take".
  for (int sound : {-1, 8, 1 << 20}) {
    pool.play(sound, true, 1);
    pool.set_pitch(sound, 2);
    pool.set_gain(sound, 0.5, 0);
    EXPECT_FALSE(pool.position(sound));
  }
  // Sound 2 is known, so it is taken; only the answer kSilence keeps it from a slot.
  pool.play(2, true, 1);
  EXPECT_EQ(out.calls, (Calls{"take 2"}));
  EXPECT_EQ(pool.busy_voices(), 0);
}

TEST(VoicePoolSlots, EndedVoicesFreeTheirSlot) {
  FakeVoiceOutput out(1);
  Pool pool(out);
  pool.play(1, false, 5);
  // The pool has to ask ended() before it chooses a slot: otherwise the finished one-shot would
  // still hold slot 0 with priority 5 and the press at priority 0 would be dropped.
  out.ended_slots = {0};
  pool.play(2, true, 0);  // would lose against the priority-5 voice
  // The fake reports by slot and not by voice, so an entry left here would call the new voice in
  // slot 0 ended as well.
  out.ended_slots.clear();
  EXPECT_EQ(out.calls.back(), "start 0 sound 2 loop rate 1 gain 1");
  EXPECT_EQ(pool.busy_voices(), 1);
}

TEST(VoicePoolRates, EachSoundKeepsItsRateAndGainForLaterVoices) {
  FakeVoiceOutput out(3);
  Pool pool(out);
  pool.play(1, true, 1);
  pool.play(2, true, 1);
  out.calls.clear();
  pool.set_pitch(1, 0.5);
  pool.set_gain(2, 0.25, 0);
  // NaN causes no call and leaves the 0.5 set before, as the start in slot 2 shows. The -3 reaches
  // the output as rate 0 and the gain of 9 as 4.
  pool.set_pitch(1, std::nan(""));  // ignored
  pool.set_pitch(2, -3);            // frozen
  pool.set_gain(1, 9, 0);           // at most 4
  pool.play(1, false, 1);
  EXPECT_EQ(out.calls, (Calls{"rate 0 0.5", "gain 1 0.25", "rate 1 0", "gain 0 4", "take 1",
                              "start 2 sound 1 once rate 0.5 gain 4"}));
}

TEST(VoicePoolWaiting, APressWaitsForItsRecordingAndAStopGivesItUp) {
  FakeVoiceOutput out(2);
  out.supply[3] = Supply::kLater;
  out.still_pending[3] = true;
  Pool pool(out);
  pool.play(3, true, 1);
  // Asks pending() and stops there: `calls` shows no second "take 3" until the recording has
  // arrived.
  pool.start_waiting();
  EXPECT_EQ(pool.busy_voices(), 0) << "still on its way";
  // Without an entry the fake answers kReady, so the next take succeeds.
  out.supply.erase(3);
  out.still_pending[3] = false;
  pool.start_waiting();
  EXPECT_EQ(out.calls, (Calls{"take 3", "take 3", "start 0 sound 3 loop rate 1 gain 1"}));

  out.calls.clear();
  out.supply[4] = Supply::kLater;
  out.still_pending[4] = true;
  pool.play(4, true, 1);
  pool.stop_all();
  pool.start_waiting();
  // Sound 4 is given up, as it never got a slot, while sound 3 from the first half still plays in
  // slot 0 and is faded. The start_waiting() after the stop adds nothing.
  EXPECT_EQ(out.calls, (Calls{"take 4", "give_up 4", "fade_out 0"}));
}

// Two kinds of waiting count: sound 3 was put off by take() and has no slot, while sound 4 was
// started in slot 0 and its output is still fetching samples.
TEST(VoicePoolWaiting, SaysWhichLoopsWaitForTheirRecording) {
  FakeVoiceOutput out(2);
  out.supply[3] = Supply::kLater;  // the output decodes it first
  out.still_pending[3] = true;
  Pool pool(out);
  pool.play(3, true, 1);
  pool.play(4, true, 1);  // started; the output is still fetching it
  out.fetching_slots = {0};
  EXPECT_TRUE(pool.waiting(3));
  EXPECT_TRUE(pool.waiting(4));
  EXPECT_FALSE(pool.waiting(5));
  out.fetching_slots.clear();
  EXPECT_FALSE(pool.waiting(4)) << "it sounds";
  pool.stop_all();
  EXPECT_FALSE(pool.waiting(3)) << "given up";
}

TEST(VoicePoolFades, StopAllFadesThenFreesEachSlotOnceItsFadeIsDone) {
  FakeVoiceOutput out(3);
  Pool pool(out);
  pool.play(1, true, 1);
  pool.play(2, true, 1);
  pool.stop_all();
  EXPECT_FALSE(pool.position(1)) << "silent at once as far as the app is concerned";
  out.calls.clear();
  pool.set_pitch(1, 2);  // a fading voice keeps its rate and gain
  pool.stop_all();       // fades only what is not fading already
  // Slots 0 and 1 are still fading, so the new voice goes to the free slot 2 and cuts neither fade
  // short.
  pool.play(3, true, 9);
  EXPECT_EQ(out.calls, (Calls{"fade_out", "take 3", "start 2 sound 3 loop rate 1 gain 1"}));
  out.faded = {1};
  // Frees slot 1, whose fade is done, and leaves slots 0 and 2 busy. Passing true then frees slot
  // 0 although the fake never reported its fade as done; the playing voice in slot 2 stays.
  pool.end_fades(false);
  EXPECT_EQ(pool.busy_voices(), 2);
  pool.end_fades(true);
  EXPECT_EQ(pool.busy_voices(), 1);
}

TEST(VoicePoolFades, AnOutputThatFadesByItselfFreesEverySlotAtOnce) {
  FakeVoiceOutput out(2);
  out.fades_at_once = true;
  Pool pool(out);
  pool.play(1, true, 1);
  pool.play(2, false, 1);
  pool.stop_all();
  // fade_out() answered true, so the slots are free without a question to fade_done() and without
  // a "stop" for either.
  EXPECT_EQ(pool.busy_voices(), 0);
  EXPECT_EQ(out.calls.back(), "fade_out 0 1");
}

TEST(VoicePoolPosition, IsTheNewestVoicesPlaceAtTheSoundsRate) {
  FakeVoiceOutput out(3);
  Pool pool(out);
  pool.set_pitch(1, 17.0 / 15);
  pool.play(1, true, 1);
  pool.play(1, true, 1);
  out.places[0] = SlotPlace{100, 1000};
  out.places[1] = SlotPlace{7, 1000};
  const auto p = pool.position(1);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->frame, 7);
  EXPECT_EQ(p->length, 1000);
  // Exact only because the pool keeps the rate as a double: 17/15 passed through the output's
  // float would come back different.
  EXPECT_DOUBLE_EQ(p->rate, 17.0 / 15);
  EXPECT_DOUBLE_EQ(p->tempo, 1);
  EXPECT_FALSE(p->intro);
  // Slot 0 still has a place, but the pool does not fall back on the older voice.
  out.places.erase(1);
  EXPECT_FALSE(pool.position(1)) << "the newest has no samples yet";
  EXPECT_FALSE(pool.position(2));
}

// A made voice: its intro once, then its loop's cycles in turn; a swap takes
// over at the next cycle handed out and the cycles count on.
TEST(VoicePoolMade, PiecesFollowTheIntroTheCyclesAndTheSwaps) {
  struct Case {
    const char* what;
    bool intro;
    // Counts pieces and not cycles, so an intro uses up one pull. One pull without an intro leaves
    // cycle 1 next, hence 1050; one pull that was the intro leaves cycle 0 next, hence 1000.
    int pulls_before_swap;  // -1: no swap
    std::vector<PieceAt> expected;
  };
  // The old loop's cycles start at 0 and 100, the new one's at 1000, 1050, 1100.
  const Case cases[] = {
      {"loop only", false, -1, {{0, 100, false}, {100, 100, false}, {0, 100, false}}},
      {"intro first", true, -1, {{-500, 30, true}, {0, 100, false}, {100, 100, false}}},
      {"swap at once", false, 0, {{1000, 50, false}, {1050, 50, false}, {1100, 50, false}}},
      {"swap after one cycle", false, 1, {{0, 100, false}, {1050, 50, false}, {1100, 50, false}}},
      {"swap after two cycles", false, 2, {{0, 100, false}, {100, 100, false}, {1100, 50, false}}},
      {"swap in the intro", true, 1, {{-500, 30, true}, {1000, 50, false}, {1050, 50, false}}},
  };
  for (const Case& c : cases) {
    FakeVoiceOutput out(1);
    Pool pool(out);
    // A MadeLoop without samples stands for no intro.
    const MadeLoop intro = c.intro ? counting(-500, 1, 30) : MadeLoop{};
    pool.play_made(5, counting(0, 2, 100), intro, 1);
    std::vector<MadePiece> pieces;
    if (c.pulls_before_swap >= 0) {
      pieces = out.pull(0, c.pulls_before_swap);
      pool.swap_at_cycle(5, counting(1000, 3, 50, 1.5));
    }
    // Fills up to three pieces in all, so each case expects the same number wherever its swap
    // falls.
    for (MadePiece& p : out.pull(0, 3 - static_cast<int>(pieces.size()))) pieces.push_back(p);
    expect_pieces(pieces, c.expected, c.what);
  }
}

TEST(VoicePoolMade, PositionIsInTheLoopThatSounds) {
  FakeVoiceOutput out(1);
  Pool pool(out);
  pool.set_pitch(5, 0.5);
  pool.play_made(5, counting(0, 2, 100), counting(-500, 1, 30, 1.25), 1);
  out.pull(0, 2);  // the intro, cycle 0
  pool.swap_at_cycle(5, counting(1000, 3, 50, 1.5));
  out.pull(0, 2);  // new cycles 1, 2
  struct Case {
    std::int64_t played;
    std::int64_t frame;
    std::int64_t length;
    double tempo;
    bool intro;
  };
  // The pulled pieces cover frames 0-29 (intro), 30-129 (old cycle 0), 130-179 (new cycle 1) and
  // 180-229 (new cycle 2). Frame 185 is thus 5 into cycle 2, which begins at 100 in the new loop:
  // 105. At 230 all that was handed out has played, and the position stays on the last frame, 149.
  const Case cases[] = {{0, 0, 30, 1.25, true},     {29, 29, 30, 1.25, true},
                        {30, 0, 200, 1, false},     {129, 99, 200, 1, false},
                        {130, 50, 150, 1.5, false}, {185, 105, 150, 1.5, false},
                        {230, 149, 150, 1.5, false}};
  for (const Case& c : cases) {
    out.played_frames[0] = c.played;
    const auto p = pool.position(5);
    ASSERT_TRUE(p) << c.played;
    EXPECT_EQ(p->frame, c.frame) << c.played;
    EXPECT_EQ(p->length, c.length) << c.played;
    EXPECT_DOUBLE_EQ(p->tempo, c.tempo) << c.played;
    EXPECT_EQ(p->intro, c.intro) << c.played;
    EXPECT_DOUBLE_EQ(p->rate, 0.5) << c.played;
  }
}

// One slot makes each accepted voice visible as a start in slot 0. Refused ones leave no call at
// all, not even a "release", since a made loop takes no recording from the output.
TEST(VoicePoolMade, TakesSlotsAsPlayDoesAndIgnoresWhatCannotPlay) {
  FakeVoiceOutput out(1);
  Pool pool(out);
  pool.play_made(5, MadeLoop{}, MadeLoop{}, 1);                          // no samples
  pool.play_made(5, counting(0, 1, 100), MadeLoop{}, 1);                 // fine
  pool.play_made(6, counting(0, 1, 100), MadeLoop{}, 0);                 // lower priority: dropped
  // The loop has 100 samples and claims cycles of 101, so not one whole cycle can be cut from it.
  pool.swap_at_cycle(5, MadeLoop{counting(0, 1, 100).samples, 101, 1});  // no whole cycle
  pool.play(2, false, 1);                      // a one-shot recording steals it
  pool.swap_at_cycle(2, counting(0, 1, 100));  // a one-shot never goes over
  EXPECT_EQ(out.calls, (Calls{"start_made 0 rate 1 gain 1", "take 2", "stop 0",
                              "start 0 sound 2 once rate 1 gain 1"}));
  // stop() cleared the feed when the one-shot stole the slot, and start() sets none.
  EXPECT_TRUE(out.pull(0, 1).empty()) << "the recording's slot has no feed";
}

// A looping recording played whole goes over where its output can end it:
// at the cycle follow() names, from which the new loop's cycles count on;
// until then its position is the recording's.
TEST(VoicePoolMade, ALoopingRecordingGoesOverToAMadeLoop) {
  // The pool asks follow() with the length of one cycle: 1000 / 4 = 250 frames, or all 1000 when 3
  // cycles do not divide the recording. Taking over at cycle 3 with a new loop of 2 cycles begins
  // at 3 % 2 = 1, so the first piece starts at 2040.
  struct Case {
    const char* what;
    int cycles;                 // set_cycles() for the recording
    std::int64_t follow_cycle;  // the cycle the output takes over
    bool follows;
    const char* follow_call;
    std::vector<PieceAt> expected;
  };
  // The recording is 1000 frames; the new loop's cycles start at 2000 and 2040.
  const Case cases[] = {
      {"its pass's end",
       1,
       0,
       true,
       "follow 0 cycles of 1000",
       {{2000, 40, false}, {2040, 40, false}, {2000, 40, false}}},
      {"the third of four cycles",
       4,
       3,
       true,
       "follow 0 cycles of 250",
       {{2040, 40, false}, {2000, 40, false}, {2040, 40, false}}},
      {"cycles that do not divide it",
       3,
       0,
       true,
       "follow 0 cycles of 1000",
       {{2000, 40, false}, {2040, 40, false}, {2000, 40, false}}},
      {"an output that cannot", 4, 0, false, "follow 0 cycles of 250", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeVoiceOutput out(1);
    out.follows = c.follows;
    out.follow_cycle = c.follow_cycle;
    Pool pool(out);
    pool.set_cycles(2, c.cycles);
    pool.play(2, true, 1);
    out.places[0] = SlotPlace{700, 1000};
    pool.swap_at_cycle(2, counting(1000, 3, 50, 1.5));
    // Comes after follow() was accepted but before a piece was pulled, so the loop from 1000 never
    // sounds and pieces start at 2000 or 2040.
    if (c.follows) pool.swap_at_cycle(2, counting(2000, 2, 40, 2));  // the newer swap wins
    EXPECT_EQ(out.calls.back(), c.follow_call);
    ASSERT_TRUE(pool.position(2));
    EXPECT_EQ(pool.position(2)->frame, 700) << "the recording plays until it goes over";
    EXPECT_FALSE(pool.position(2)->made);
    expect_pieces(out.pull(0, 3), c.expected, c.what);
    // A refused follow leaves no feed and so no made position to check; the recording simply plays
    // on.
    if (!c.follows) continue;
    // With pieces of 40 frames, 45 is 5 into the second one. That is frame 45 of the loop if the
    // piece starts at 2040, and frame 5 if it starts at 2000. The place set above is still there,
    // so a known played count has to win over it.
    out.played_frames[0] = 45;
    const auto p = pool.position(2);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->frame, c.expected[1].first - 2000 + 5) << "in the second piece";
    EXPECT_EQ(p->length, 80);
    EXPECT_DOUBLE_EQ(p->tempo, 2);
    EXPECT_TRUE(p->made);
  }
}

// A looping recording whose cycles are known, and whose samples the output
// hands out, plays cycle by cycle from its press: a swap goes over at the
// next cycle handed out, and the new loop counts on from there.
TEST(VoicePoolMade, ARecordingWithCyclesPlaysCycleByCycle) {
  // The recording's 400 samples in 4 cycles make pieces of 100, so the pool starts it with
  // start_pieces() and feeds it like a made loop.
  FakeVoiceOutput out(1);
  Pool pool(out);
  pool.set_cycles(2, 4);
  out.recordings[2] = counting(0, 4, 100).samples;
  pool.set_pitch(2, 0.5);
  pool.play(2, true, 1);
  EXPECT_EQ(out.calls, (Calls{"take 2", "start_pieces 0 sound 2 rate 0.5 gain 1"}));
  expect_pieces(out.pull(0, 2), {{0, 100, false}, {100, 100, false}}, "the recording's cycles");
  out.played_frames[0] = 130;
  auto p = pool.position(2);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->frame, 130);
  EXPECT_EQ(p->length, 400);
  EXPECT_FALSE(p->made) << "it is still the recording";
  EXPECT_DOUBLE_EQ(p->tempo, 1);
  EXPECT_DOUBLE_EQ(p->rate, 0.5);
  // Cycles 0 and 1 are already handed out, so the new loop of 3 cycles enters at cycle 2 (1100)
  // and wraps to cycle 0 (1000).
  pool.swap_at_cycle(2, counting(1000, 3, 50, 1.5));
  expect_pieces(out.pull(0, 2), {{1100, 50, false}, {1000, 50, false}},
                "after the recording's cycle 1: the new loop's cycle 2");
  // The recording's two pieces cover 200 frames, so 210 is 10 into the new loop's cycle 2, which
  // begins at 100: frame 110.
  out.played_frames[0] = 210;
  p = pool.position(2);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->frame, 110);
  EXPECT_TRUE(p->made);
}

// Whatever cannot play cycle by cycle plays whole, as it always has.
TEST(VoicePoolMade, ARecordingPlaysWholeWhenItsCyclesCannotBeCut) {
  // Each case breaks just one condition for playing by cycles; 400 samples in 3 cycles, for
  // instance, leave a remainder.
  struct Case {
    const char* what;
    int cycles;
    std::size_t samples;  // 0: the output hands none
    bool loop;
  };
  const Case cases[] = {
      {"no cycles set", 1, 400, true},
      {"cycles that do not divide it", 3, 400, true},
      {"no samples from the output", 4, 0, true},
      {"a one-shot", 4, 400, false},
  };
  for (const Case& c : cases) {
    FakeVoiceOutput out(1);
    // With no entry samples() returns null, which stands for an output that cannot hand its
    // samples out.
    if (c.samples > 0) {
      out.recordings[2] = std::make_shared<const std::vector<std::int16_t>>(c.samples);
    }
    Pool pool(out);
    pool.set_cycles(2, c.cycles);
    pool.play(2, c.loop, 1);
    EXPECT_EQ(out.calls.back(),
              std::string("start 0 sound 2 ") + (c.loop ? "loop" : "once") + " rate 1 gain 1")
        << c.what;
  }
}

}  // namespace
}  // namespace rp
