#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "headless_run.h"
#include "pads_support.h"
#include "practice_support.h"

namespace rp::test {
namespace {

using Samples = std::vector<std::int16_t>;

constexpr long kBlock = 800;
constexpr long kRate = 48000;
constexpr long kPress = 10;
constexpr const char* kPad = "sngs_1";  // r1_s1: Maqsum, 4/4 at 111 BPM, 3 cycles

Samples read_mono(const std::filesystem::path& file) {
  SF_INFO info{};
  std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> f(sf_open(file.c_str(), SFM_READ, &info), sf_close);
  if (!f) {
    ADD_FAILURE() << file << ": " << sf_strerror(nullptr);
    return {};
  }
  Samples out(static_cast<std::size_t>(info.frames));
  EXPECT_EQ(sf_read_short(f.get(), out.data(), info.frames), info.frames) << file;
  return out;
}

// Samples from the press frame's block on.
Samples after_press(const HeadlessRun& run) {
  Samples all = read_mono(run.audio_file());
  const long from = kBlock * (kPress - 1);
  if (static_cast<long>(all.size()) <= from) return {};
  return {all.begin() + from, all.end()};
}

int peak(const Samples& s, long from, long count) {
  int out = 0;
  for (long i = std::max(0L, from); i < std::min<long>(from + count, s.size()); ++i) {
    out = std::max(out, std::abs(static_cast<int>(s[i])));
  }
  return out;
}

// The first sample at or after `from` louder than `level`; -1 when none.
long first_above(const Samples& s, long from, int level) {
  for (long i = from; i < static_cast<long>(s.size()); ++i) {
    if (std::abs(static_cast<int>(s[i])) > level) return i;
  }
  return -1;
}

// Where the cycle expected at `at` begins: the first sample from 20 ms
// before it that reaches a third of the cycle's loudest (a doum opens every
// cycle of Maqsum; the room's tail of the cycle before stays below that).
long cycle_onset(const Samples& s, long at, long cycle) {
  return first_above(s, at - kRate / 50, peak(s, at, cycle) / 3);
}

// Samples of one cycle of 4/4 at `bpm`.
long cycle_samples(double bpm) { return std::lround(4 * 60.0 / bpm * kRate); }

// The lag in [lo, hi] at which `s` repeats itself most exactly after `at`.
long repeat_lag(const Samples& s, long at, long window, long lo, long hi) {
  long best = -1;
  double best_diff = 1e300;
  for (long lag = lo; lag <= hi && at + lag + window <= static_cast<long>(s.size()); ++lag) {
    double diff = 0;
    for (long i = 0; i < window && diff < best_diff; i += 4) {
      const double d = double(s[at + i]) - s[at + lag + i];
      diff += d * d;
    }
    if (diff < best_diff) {
      best_diff = diff;
      best = lag;
    }
  }
  return best;
}

HeadlessRun& pad_press_run(HeadlessRun& run, const std::string& spec, long frames) {
  const auto [x, y] = placed_centre(kPracticeScreen, kPad);
  run.start_screen(kPracticeScreen).frames(frames).audio_out().input(tap(kPress, x, y));
  if (!spec.empty()) run.arg("--practice").arg(spec);
  return run;
}

// bpm=80 with a count-in: four clicks a beat apart, the first accented,
// then the loop from the cycle's start, repeating at the length of three
// cycles at 80 BPM.
TEST(PracticeAudio, ACountInThenTheLoopAtThePracticeTempo) {
  const long cycle = cycle_samples(80);
  HeadlessRun run;
  pad_press_run(run, "bpm=80,count-in=1", kPress + (cycle + 4 * cycle) / kBlock + 2);
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  const Samples out = after_press(run);
  ASSERT_GE(static_cast<long>(out.size()), 5 * cycle);
  EXPECT_EQ(run.frame(kPress).at("readout").at("bpm"), 80);
  EXPECT_EQ(run.frame(kPress).at("practice").at("sounding_bpm"), 80);

  const long beat = cycle / 4;
  const long click_at = first_above(out, 0, 200);
  ASSERT_GE(click_at, 0);
  EXPECT_LT(click_at, kBlock) << "the count-in started late";
  std::vector<int> clicks;
  for (int k = 0; k < 4; ++k) {
    const long at = click_at + k * beat;
    if (k > 0) {  // on the beat, within a sample or two of the click's own rise
      EXPECT_NEAR(static_cast<double>(first_above(out, at - beat / 2, 200)),
                  static_cast<double>(at), 2)
          << "click " << k;
    }
    clicks.push_back(peak(out, at, 2400));
    EXPECT_LT(peak(out, at + beat / 3, beat / 3), clicks.back() / 4) << "after click " << k;
  }
  EXPECT_GT(clicks[0], clicks[1]) << "the first beat is accented";
  // The first stroke on the cycle's start, within the rhythm's humanised spread.
  const long stroke = cycle_onset(out, cycle, cycle);
  std::cout << "[ measured ] first stroke " << stroke - cycle
            << " samples from the cycle's start\n";
  EXPECT_NEAR(static_cast<double>(stroke), static_cast<double>(cycle), kRate * 0.01);
  const long lag = repeat_lag(out, cycle + cycle / 2, kRate / 2, 3 * cycle - 400, 3 * cycle + 400);
  EXPECT_NEAR(static_cast<double>(lag), 3.0 * cycle, 2) << "the loop repeats at 3 cycles";
}

// With the default settings the pad plays its recording as it always has:
// the same samples whether or not a settings text or stored settings say so.
TEST(PracticeAudio, DefaultSettingsPlayTheRecordingAsItIs) {
  constexpr long kFrames = kPress + 200;
  HeadlessRun plain;
  pad_press_run(plain, "", kFrames);
  ASSERT_EQ(plain.run(), 0) << plain.stderr_text();
  HeadlessRun spelled;
  pad_press_run(spelled, "count-in=0,click=0,skeleton=0", kFrames);
  ASSERT_EQ(spelled.run(), 0) << spelled.stderr_text();
  const Samples a = read_mono(plain.audio_file());
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, read_mono(spelled.audio_file()));
  EXPECT_EQ(plain.calls(kPress, "play").size(), 1U);
  EXPECT_EQ(plain.frame(kPress).at("practice").at("sounding_bpm"), nullptr);
  EXPECT_EQ(plain.frame(kPress).at("readout").at("bpm"), 111);
}

// trainer=80:120:4:1: each cycle one step faster than the one before, from
// 80 to 120, then holding; every change on a cycle boundary with no gap and
// no click.
TEST(PracticeAudio, TheTrainerClimbsACycleAtATime) {
  std::vector<long> cycles;
  long total = 0;
  for (int bpm = 80; bpm <= 120; bpm += 4) {
    cycles.push_back(cycle_samples(bpm));
    total += cycles.back();
  }
  total += 2 * cycle_samples(120);
  HeadlessRun run;
  pad_press_run(run, "trainer=80:120:4:1", kPress + total / kBlock + 2);
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  const Samples out = after_press(run);
  ASSERT_GE(static_cast<long>(out.size()), total);

  // The tempo the trace says sounds climbs by 4 at a time, and the readout
  // follows it.
  std::vector<long> sounding;
  for (long f = kPress; f <= run.last_frame(); ++f) {
    const Json& bpm = run.frame(f).at("practice").at("sounding_bpm");
    ASSERT_TRUE(bpm.is_number()) << "frame " << f;
    if (sounding.empty() || sounding.back() != bpm.get<long>()) sounding.push_back(bpm);
    EXPECT_EQ(run.frame(f).at("readout").at("bpm"), bpm) << "frame " << f;
  }
  std::vector<long> climb;
  for (long bpm = 80; bpm <= 120; bpm += 4) climb.push_back(bpm);
  EXPECT_EQ(sounding, climb);

  // Measured from the sound: each cycle's first doum stands where the cycles
  // before it at their tempos end, so each cycle is as long as its tempo says.
  long start = 0;
  int inside = 0;
  for (long n = 1; n < cycles[0]; ++n) inside = std::max(inside, std::abs(out[n] - out[n - 1]));
  for (std::size_t i = 0; i + 1 < cycles.size(); ++i) {
    start += cycles[i];
    SCOPED_TRACE("the change to " + std::to_string(climb[i + 1]) + " BPM at sample " +
                 std::to_string(start));
    const long stroke = cycle_onset(out, start, cycles[i + 1]);
    EXPECT_NEAR(static_cast<double>(stroke), static_cast<double>(start), kRate * 0.01);
    int step = 0;
    for (long n = start - 2; n <= start + 2; ++n) {
      step = std::max(step, std::abs(out[n] - out[n - 1]));
    }
    EXPECT_LE(step, inside) << "a click at the change";
  }
  // No run of digital silence anywhere once the loop sounds.
  long zeros = 0;
  long longest = 0;
  for (long n = 0; n < total; ++n) {
    zeros = out[n] == 0 ? zeros + 1 : 0;
    longest = std::max(longest, zeros);
  }
  EXPECT_LT(longest, kRate / 100) << "a gap of digital silence";
}

// A tap on − in the sheet while an 80 BPM loop plays: the loop at 79 BPM is
// rendered while the old one plays on and sounds from the next cycle
// boundary, where the readout goes over to it.
TEST(PracticeAudio, AChangeInTheSheetSoundsFromTheNextCycle) {
  const long cycle = cycle_samples(80);
  constexpr long kChange = kPress + 60;  // a third of the way into the first cycle
  HeadlessRun run;
  pad_press_run(run, "bpm=80", kPress + (cycle + 3 * cycle_samples(79) + kRate) / kBlock);
  const auto [x, y] = placed_centre(kPracticeScreen, kPad);
  run.input(tap(kPress, x, y) + open_sheet(kPress + 40) +
            tap_control(kChange, "practice_tempo_down"));
  ASSERT_EQ(run.run(), 0) << run.stderr_text();
  const Samples out = after_press(run);
  // The first frame whose block begins in the second cycle: the readout
  // shows what the block after the handlers plays.
  const long boundary_frame = kPress + cycle / kBlock;
  for (long f = kPress; f <= run.last_frame(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    const long expected = f < boundary_frame ? 80 : 79;
    EXPECT_EQ(run.frame(f).at("practice").at("sounding_bpm"), expected);
    EXPECT_EQ(run.frame(f).at("readout").at("bpm"), expected);
  }
  EXPECT_EQ(run.frame(kChange).at("practice").at("bpm"), 79);
  const long stroke = cycle_onset(out, cycle, cycle_samples(79));
  EXPECT_NEAR(static_cast<double>(stroke), static_cast<double>(cycle), kRate * 0.01);
  const long lag = repeat_lag(out, cycle + kRate / 4, kRate / 2, cycle_samples(79) * 3 - 400,
                              cycle_samples(79) * 3 + 400);
  EXPECT_NEAR(static_cast<double>(lag), 3.0 * cycle_samples(79), 2);
}

// A tap on − in the sheet while pad 1 plays its recording as it is: the
// recording plays on, sample for sample as without the tap, while the loop at
// 110 BPM is rendered, and the render sounds from the recording's next cycle
// boundary, where the readout goes over to it.
TEST(PracticeAudio, AChangeWhileTheRecordingPlaysGoesOverAtItsNextCycleBoundary) {
  constexpr long kRecording = 311352;  // r1_s1: three cycles at 111 BPM
  constexpr long kCycle = kRecording / 3;
  struct Case {
    const char* what;
    long change;    // the frame of the tap
    long boundary;  // the sample of the recording where the render begins
  };
  const Case cases[] = {
      {"in the first cycle", kPress + 60, kCycle},
      {"in the last cycle", kPress + (2 * kCycle + kRate / 4) / kBlock, kRecording},
  };
  const long frames = kPress + (kRecording + 2 * cycle_samples(110)) / kBlock;
  HeadlessRun plain;
  pad_press_run(plain, "", frames);
  ASSERT_EQ(plain.run(), 0) << plain.stderr_text();
  const Samples before = after_press(plain);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessRun run;
    pad_press_run(run, "", frames);
    const auto [x, y] = placed_centre(kPracticeScreen, kPad);
    run.input(tap(kPress, x, y) + open_sheet(kPress + 40) +
              tap_control(c.change, "practice_tempo_down"));
    ASSERT_EQ(run.run(), 0) << run.stderr_text();
    const Samples out = after_press(run);
    ASSERT_GE(static_cast<long>(out.size()), c.boundary + cycle_samples(110));
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + c.boundary, before.begin()))
        << "the recording did not play on as it was";
    EXPECT_NE(out[c.boundary + kRate / 10], before[c.boundary + kRate / 10]);
    EXPECT_TRUE(run.frame(c.change).at("practice").at("rendering"));
    // The first frame whose block begins with the render.
    const long boundary_frame = kPress + (c.boundary + kBlock - 1) / kBlock;
    for (long f = kPress; f <= run.last_frame(); ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      const bool render = f >= boundary_frame;
      const Json& sounding = run.frame(f).at("practice").at("sounding_bpm");
      EXPECT_EQ(sounding, render ? Json(110) : Json(nullptr));
      EXPECT_EQ(run.frame(f).at("readout").at("bpm"), render ? 110 : 111);
    }
    const long stroke = cycle_onset(out, c.boundary, cycle_samples(110));
    EXPECT_NEAR(static_cast<double>(stroke), static_cast<double>(c.boundary), kRate * 0.01);
    long zeros = 0;
    long longest = 0;
    for (long n = c.boundary - kRate; n < c.boundary + kRate; ++n) {
      zeros = out[n] == 0 ? zeros + 1 : 0;
      longest = std::max(longest, zeros);
    }
    EXPECT_LT(longest, kRate / 100) << "a gap of digital silence at the change";
  }
}

}  // namespace
}  // namespace rp::test
