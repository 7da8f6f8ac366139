/*
 * Plays one pad's loop in a headless run, has the mixed sound written to a file and compares its
 * samples with the recording. Frames and samples are tied by one rule: frame n fills the 800
 * samples from 800 * (n - 1), so a press in frame 5 can be heard from sample 3200 on. Each fixture
 * does its runs once per suite and the tests only read the stored samples. One leaves the knobs
 * alone and checks start, repetition, seams and stop; the other drags both knobs to either end and
 * checks cycle length and loudness.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "headless_run.h"
#include "pads_support.h"

namespace rp::test {
namespace {

namespace fs = std::filesystem;
using Samples = std::vector<std::int16_t>;

constexpr long kBlock = 800;  // samples mixed per frame
constexpr const char* kScreen = "room3_iraqy";
constexpr const char* kPad = "anmls_t1";
constexpr const char* kRecording = "r2_s1";
constexpr long kPress = 5;

// Mono 16-bit samples of a sound file; fails the test for anything else.
Samples read_mono(const fs::path& file) {
  SF_INFO info{};
  std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> f(sf_open(file.c_str(), SFM_READ, &info), sf_close);
  if (!f) {
    // With a null handle libsndfile reports why the last open failed.
    ADD_FAILURE() << file << ": " << sf_strerror(nullptr);
    return {};
  }
  EXPECT_EQ(info.channels, 1) << file;
  EXPECT_EQ(info.samplerate, 48000) << file;
  Samples out(static_cast<std::size_t>(info.frames));
  // sf_read_short counts single samples, which equals the number of frames only for one channel.
  // The buffer holds exactly that count, so a stereo file is reported without being overrun.
  EXPECT_EQ(sf_read_short(f.get(), out.data(), info.frames), info.frames) << file;
  return out;
}

const Samples& recording() {
  static const Samples samples =
      read_mono(fs::path(RP_RECORDINGS_DIR) / (std::string(kRecording) + ".flac"));
  return samples;
}

// Index of the first non-zero sample, or -1 when all is silent from there on.
long first_sound(const Samples& s, long from = 0) {
  for (long i = from; i < static_cast<long>(s.size()); ++i) {
    if (s[i] != 0) return i;
  }
  return -1;
}

// The caller keeps from + count within the samples and count above zero, since it is the divisor.
double rms(const Samples& s, long from, long count) {
  double sum = 0;
  for (long i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / count);
}

// The lag in [lo, hi] at which the signal best repeats itself: the least
// normalised squared difference between a window and its shifted copy.
long repeat_lag(const Samples& s, long window_at, long window, long lo, long hi) {
  long best = -1;
  double best_score = 1e300;
  double energy = 0;
  // An all-zero window has no energy to divide by: no lag then beats the starting score and the
  // result is -1.
  for (long i = 0; i < window; ++i) energy += double(s[window_at + i]) * s[window_at + i];
  for (long lag = lo; lag <= hi; ++lag) {
    double diff = 0;
    const std::int16_t* a = &s[window_at];
    const std::int16_t* b = &s[window_at + lag];
    // The sum only grows, so a lag is dropped once it can no longer beat the best one so far.
    for (long i = 0; i < window && diff < best_score * energy; ++i) {
      const double d = double(a[i]) - b[i];
      diff += d * d;
    }
    // A strict comparison keeps the smallest lag on a tie.
    if (diff / energy < best_score) {
      best_score = diff / energy;
      best = lag;
    }
  }
  return best;
}

// A press on the pad with both knobs at the placed positions; three loop
// cycles later the stop button is released.
class LoopAtRest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const long length = static_cast<long>(recording().size());
    ASSERT_GT(length, 0);
    // The block of the stop frame begins more than one whole block after the third cycle ends.
    // With a length of 96000: (3200 + 288000) / 800 + 3 = 367, whose block starts at 292800, while
    // the cycles end at 291200.
    stop_frame_ = (kBlock * (kPress - 1) + 3 * length) / kBlock + 3;
    const auto [px, py] = placed_centre(kScreen, kPad);
    const auto [sx, sy] = placed_centre(kScreen, "stoop");
    run_ = new HeadlessRun;
    run_->start_screen(kScreen)
        .frames(stop_frame_ + 12)
        .audio_out()
        .input(tap(kPress, px, py) + event(stop_frame_ - 1, "down", sx, sy) +
               event(stop_frame_, "up", sx, sy));
    ASSERT_EQ(run_->run(), 0) << run_->stderr_text();
    // Read now, because deleting the run removes its folder and the sound file with it.
    out_ = read_mono(run_->audio_file());
  }
  static void TearDownTestSuite() { delete run_; }
  static const Samples& out() { return out_; }
  static long start() { return kBlock * (kPress - 1); }

  static inline HeadlessRun* run_ = nullptr;
  static inline Samples out_;
  static inline long stop_frame_ = 0;
};

TEST_F(LoopAtRest, OutputHoldsOneBlockPerFrame) {
  // Frame 0 has a trace line but no block, so the last frame number is also the number of blocks.
  EXPECT_EQ(static_cast<long>(out().size()), kBlock * run_->last_frame());
  ASSERT_EQ(run_->calls(kPress, "play").size(), 1u);
  ASSERT_EQ(run_->calls(stop_frame_, "stop_all").size(), 1u);
}

TEST_F(LoopAtRest, SoundStartsWithinTheBlockOfThePress) {
  const long first = first_sound(out());
  ASSERT_GE(first, 0) << "nothing was heard";
  const long offset = first - start();
  std::cout << "[ measured ] first sound " << offset << " samples into the press frame's block "
            << "(recording's own lead: " << first_sound(recording()) << ")\n";
  // Kept as a test property so that the measured delay is also in the report of a passing run.
  RecordProperty("onset_offset_samples", static_cast<int>(offset));
  EXPECT_GE(offset, 0) << "sound before the press";
  EXPECT_LT(offset, kBlock) << "the loop started late";
}

TEST_F(LoopAtRest, ThreeCyclesMatchTheRecordingAtHalfGain) {
  const Samples& rec = recording();
  const long length = static_cast<long>(rec.size());
  ASSERT_GE(static_cast<long>(out().size()), start() + 3 * length);
  double worst = 0;
  long worst_at = 0;
  for (long n = 0; n < 3 * length; ++n) {
    // The loop must begin exactly on the block's first sample, as no shift is searched for.
    // Halving an odd sample, such as 101 to 50.5, leaves a rounding error of 0.5, which the limit
    // of 1.0 allows.
    const double d = std::abs(out()[start() + n] - 0.5 * rec[n % length]);
    if (d > worst) {
      worst = d;
      worst_at = n;
    }
  }
  EXPECT_LE(worst, 1.0) << "at sample " << worst_at << " of the loop (length " << length << ")";
}

TEST_F(LoopAtRest, SeamsAreNoSteeperThanTheLoopItself) {
  const long length = static_cast<long>(recording().size());
  int inside = 0;
  for (long n = start() + 1; n < start() + length; ++n) {
    // The steepest step between neighbours within the first cycle is the yardstick for the seams;
    // a click at a seam would exceed it.
    inside = std::max(inside, std::abs(out()[n] - out()[n - 1]));
  }
  for (int cycle = 1; cycle <= 2; ++cycle) {
    // First sample of the next cycle. The five steps around it include the one from the old
    // cycle's last sample to this one.
    const long seam = start() + cycle * length;
    int step = 0;
    for (long n = seam - 2; n <= seam + 2; ++n)
      step = std::max(step, std::abs(out()[n] - out()[n - 1]));
    EXPECT_LE(step, inside) << "seam " << cycle;
    // No gap either: the seam is as loud as the loop's start.
    EXPECT_NEAR(rms(out(), seam, 480), rms(out(), start(), 480), 2.0) << "seam " << cycle;
  }
}

TEST_F(LoopAtRest, StopSilencesWithinTheBlockOfItsFrame) {
  const long block = kBlock * (stop_frame_ - 1);
  // Without this check a loop that had died earlier would pass as a perfect stop.
  EXPECT_GT(rms(out(), block - kBlock, kBlock), 100) << "the loop was playing before the stop";
  long last = -1;
  for (long i = block; i < static_cast<long>(out().size()); ++i) {
    if (out()[i] != 0) last = i;
  }
  // Counts up to the last non-zero sample, so a short gap inside the fade does not end it: a last
  // sound at block + 239 gives 240 samples, or 5 ms.
  const long fade = last < 0 ? 0 : last - block + 1;
  std::cout << "[ measured ] stop: silent " << fade << " samples into its frame's block\n";
  RecordProperty("stop_fade_samples", static_cast<int>(fade));
  EXPECT_LE(fade, 480) << "more than 10 ms of sound after the stop";
}

// The same loop with both knobs at one end of their travel.
struct KnobEnds {
  double x;       // where both knobs are dragged
  double factor;  // playback rate there
  double gain;
};

Samples loop_with_knobs_at(const KnobEnds& ends) {
  const auto [px, py] = placed_centre(kScreen, kPad);
  const auto [tx, ty] = placed_centre(kScreen, "slider_pitch");
  const auto [vx, vy] = placed_centre(kScreen, "slider_vol_final_o");
  const long length = static_cast<long>(recording().size());
  const long press = 10;
  HeadlessRun run;
  // Both drags end by frame 7, before the press in frame 10, so the loop starts with its final
  // rate and gain and both calls can be looked up in the press frame. The 2.6 recording lengths
  // leave room for the window and the longest lag that the cycle test tries.
  run.start_screen(kScreen)
      .frames(press + static_cast<long>(2.6 * length / kBlock))
      .audio_out()
      .input(event(2, "down", tx, ty) + event(3, "move", ends.x, ty) + event(4, "up", ends.x, ty) +
             event(5, "down", vx, vy) + event(6, "move", ends.x, vy) + event(7, "up", ends.x, vy) +
             tap(press, px, py));
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(run.run(), 0) << run.stderr_text();
  const auto pitch = run.calls(press, "pitch");
  const auto gain = run.calls(press, "gain");
  EXPECT_EQ(pitch.size(), 1u);
  EXPECT_EQ(gain.size(), 1u);
  if (!pitch.empty()) {
    EXPECT_NEAR(pitch[0].at("value").get<double>(), ends.factor, 1e-12);
  }
  if (!gain.empty()) {
    EXPECT_NEAR(gain[0].at("value").get<double>(), ends.gain, 1e-12);
  }
  Samples out = read_mono(run.audio_file());
  const long from = kBlock * (press - 1);
  if (static_cast<long>(out.size()) <= from) return {};
  // Cut so that index 0 is the first sample of the press frame's block.
  return Samples(out.begin() + from, out.end());
}

class LoopAtTheEnds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    slow_ = loop_with_knobs_at({0, 0.88, 0.025});
    fast_ = loop_with_knobs_at({719, 17.0 / 15, 0.975});
  }
  static inline Samples slow_;
  static inline Samples fast_;
};

TEST_F(LoopAtTheEnds, CycleLastsTheLengthOverTheFactor) {
  const long length = static_cast<long>(recording().size());
  struct Case {
    const char* name;
    const Samples& out;
    double cycle;  // in recording lengths
  };
  for (const Case& c : {Case{"slow", slow_, 1 / 0.88}, Case{"fast", fast_, 15.0 / 17}}) {
    SCOPED_TRACE(c.name);
    const long window_at = 24000;
    const long window = 4800;
    // From 0.8 to 1.25 lengths the search covers both expected cycles, about 1.136 and 0.882, but
    // not two fast cycles, about 1.765, which would match just as well.
    const long hi = static_cast<long>(1.25 * length);
    ASSERT_GT(static_cast<long>(c.out.size()), window_at + hi + window);
    const long lag = repeat_lag(c.out, window_at, window, static_cast<long>(0.8 * length), hi);
    const double measured = double(lag) / length;
    std::cout << "[ measured ] " << c.name << " cycle " << lag << " samples = " << measured
              << " lengths (expected " << c.cycle << ")\n";
    EXPECT_NEAR(measured / c.cycle, 1.0, 0.005);
  }
}

TEST_F(LoopAtTheEnds, LoudnessFollowsTheGainRatio) {
  const long length = static_cast<long>(recording().size());
  // One whole cycle of each: the same material, resampled.
  const long fast_cycle = static_cast<long>(length * 15.0 / 17);
  // Playing slower stretches the cycle: 96000 samples at 0.88 become 109090.
  const long slow_cycle = static_cast<long>(length / 0.88);
  ASSERT_GE(static_cast<long>(fast_.size()), fast_cycle);
  ASSERT_GE(static_cast<long>(slow_.size()), slow_cycle);
  const double loud = rms(fast_, 0, fast_cycle);
  const double quiet = rms(slow_, 0, slow_cycle);
  ASSERT_GT(quiet, 0);
  std::cout << "[ measured ] RMS " << loud << " / " << quiet << " = " << loud / quiet << "\n";
  // The gains differ by a factor of 39, so the ratio may lie between 38.22 and 39.78.
  EXPECT_NEAR(loud / quiet / (0.975 / 0.025), 1.0, 0.02);
}

}  // namespace
}  // namespace rp::test
