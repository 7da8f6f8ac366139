// Practice renders of the shipped recordings: the same strokes at another
// tempo, parts left out, the click, the count-in and the skeleton.
#include "synth/practice.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "synth/loudness.h"
#include "synth/pcm16.h"
#include "synth/practice_beats.h"
#include "synth/practice_recording.h"
#include "synth/practice_request.h"
#include "synth/rhythm_book.h"

namespace rp::synth {
namespace {

const std::filesystem::path kData = RP_SOURCE_DATA_DIR;
const std::filesystem::path kRecordings = RP_RECORDINGS_DIR;

// Loaded on first use and kept until the program ends, so the references handed out by recording()
// and click() stay valid in any test.
const RhythmBook& book() {
  static const RhythmBook shipped = load_rhythm_book(kData / "rhythms.json");
  return shipped;
}

// An unknown name throws from at(), which fails the test that asked for it.
const Recording& recording(const std::string& name) { return book().recordings.at(name); }
const Click& click() { return book().clicks.at("klick_crash"); }

// Gives interleaved samples, or an empty vector if the file cannot be opened; callers must check
// for that.
std::vector<short> read_flac(const std::filesystem::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return {};
  std::vector<short> samples(static_cast<std::size_t>(info.frames * info.channels));
  // The readf variant counts frames, not single samples, hence the buffer of frames times channels
  // above.
  sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

// Share of the energy in a band, from the power spectrum of the whole loop.
class Spectrum {
 public:
  // The input is padded with zeros up to the next power of two, which fft() requires. A loop of
  // 300000 samples becomes 524288 points, about 0.09 Hz per bin at 48 kHz.
  explicit Spectrum(const std::vector<float>& x) {
    std::size_t n = 1;
    while (n < x.size()) n *= 2;
    std::vector<std::complex<double>> a(n);
    std::copy(x.begin(), x.end(), a.begin());
    fft(a);
    power_.resize(n / 2);
    // Only the lower half is kept, because the spectrum of a real signal is mirrored.
    for (std::size_t i = 0; i < n / 2; ++i) power_[i] = std::norm(a[i]);
    hz_per_bin_ = static_cast<double>(kSampleRate) / static_cast<double>(n);
  }
  // Being a ratio, this does not change with gain, so loops levelled by different amounts can be
  // compared. -10 dB means a tenth of the energy.
  double share_db(double low_hz, double high_hz) const {
    double band = 0, total = 0;
    // Starts at 1 to leave any constant offset out of the total.
    for (std::size_t i = 1; i < power_.size(); ++i) {
      const double f = static_cast<double>(i) * hz_per_bin_;
      total += power_[i];
      // The upper edge is excluded, so adjoining bands do not count a bin twice.
      if (f >= low_hz && f < high_hz) band += power_[i];
    }
    return 10.0 * std::log10(band / total);
  }
  double energy(double low_hz, double high_hz) const {
    double band = 0;
    for (std::size_t i = 1; i < power_.size(); ++i) {
      const double f = static_cast<double>(i) * hz_per_bin_;
      if (f >= low_hz && f < high_hz) band += power_[i];
    }
    return band;
  }

 private:
  // In-place radix-2 transform. The size must be a power of two, as the constructor arranges; any
  // other size would send the butterflies past the end.
  static void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Puts the elements in bit-reversed order, which the merging passes below depend on. With n =
    // 8, element 1 changes places with 4 and 3 with 6.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
      std::size_t bit = n >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
      const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
      const std::complex<double> step(std::cos(angle), std::sin(angle));
      // Each block restarts its twiddle factor at 1, so rounding error from repeated
      // multiplication does not carry over from block to block.
      for (std::size_t i = 0; i < n; i += len) {
        std::complex<double> w(1.0);
        for (std::size_t k = 0; k < len / 2; ++k) {
          const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
          a[i + k] = u + v;
          a[i + k + len / 2] = u - v;
          w *= step;
        }
      }
    }
  }
  std::vector<double> power_;
  double hz_per_bin_ = 0;
};

// A click's onset rises over the threshold within its 0.3 ms attack.
constexpr std::int64_t kOnsetSlack = kSampleRate / 1000;

// Where a sound rises over `threshold` after at least `quiet_s` under it.
std::vector<std::int64_t> onsets(const std::vector<float>& x, float threshold,
                                 double quiet_s = 0.05) {
  std::vector<std::int64_t> out;
  const auto quiet = static_cast<std::int64_t>(quiet_s * kSampleRate);
  // Lets a sound at sample 0 count as an onset, as though silence had come before it.
  std::int64_t last_loud = -quiet;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::abs(x[i]) < threshold) continue;
    const auto at = static_cast<std::int64_t>(i);
    if (at - last_loud >= quiet) out.push_back(at);
    // Moves on with each loud sample, not just at onsets, so a click that keeps ringing is counted
    // once. With the default 0.05 s at 48 kHz, 2400 samples must pass without a loud one before
    // the next onset.
    last_loud = at;
  }
  return out;
}

// Searches forward from `at`, which must not be negative. The window is cut off at the end of the
// buffer and does not wrap round.
float peak_near(const std::vector<float>& x, std::int64_t at, double seconds) {
  float top = 0;
  const auto end = std::min<std::int64_t>(static_cast<std::int64_t>(x.size()),
                                          at + static_cast<std::int64_t>(seconds * kSampleRate));
  for (std::int64_t i = at; i < end; ++i)
    top = std::max(top, std::abs(x[static_cast<std::size_t>(i)]));
  return top;
}

// Timing tolerance in samples: a fixed 1.2 ms plus 0.8 of the humanising time, scaled with the
// tempo. With no humanising and a scale of 1 that is 57.6 samples at 48 kHz; at a scale of 2 it
// doubles.
double spread_samples(const Recording& rec) {
  return (1.2 + 0.8 * rec.variation.humanise_ms) * 1e-3 * kSampleRate * rec.variation.timing_scale;
}

// --- Default settings: the shipped file ---------------------------------

TEST(PracticeDefaults, RenderTheShippedFileBitForBit) {
  // Plain, a fill, a 9/8 with riq, a slow roll, claps, a daf, a 6/8.
  for (const char* name :
       {"r1_s1", "r1_s3", "sound172", "sound178", "sound2", "sound191", "r2_s5"}) {
    SCOPED_TRACE(name);
    const std::vector<short> shipped = read_flac(kRecordings / (std::string(name) + ".flac"));
    // Stops here if the file could not be read, so a missing file is reported as such and not as a
    // mismatch.
    ASSERT_FALSE(shipped.empty());
    // Only the name is set, so this also pins the request's defaults: changing one of them in a
    // way that alters the sound breaks the match.
    const LoopRender render = render_request(book(), 1, {.recording = name});
    ASSERT_TRUE(render.loop) << render.problem;
    EXPECT_TRUE(*render.loop->samples == std::vector<std::int16_t>(shipped.begin(), shipped.end()));
    EXPECT_EQ(render.loop->tempo, 1.0);
    // With no count-in asked for, the intro has no buffer at all, rather than an empty one.
    EXPECT_TRUE(render.intro.samples == nullptr);
  }
}

// --- Tempo --------------------------------------------------------------

class PracticeTempo : public testing::TestWithParam<double> {};

TEST_P(PracticeTempo, HoldsTheLoopsCyclesAtTheNewTempo) {
  const PracticeLoop practice = render_practice(recording("r1_s1"), {.bpm = GetParam()}, click());
  // The recording is in 4/4, so a cycle is four quarters: 192000 samples at 60 BPM and 48 kHz,
  // 38400 at 300.
  EXPECT_EQ(practice.loop.cycle_samples, std::llround(kSampleRate * 60.0 / GetParam() * 4));
  EXPECT_EQ(practice.loop.cycles, 3);
  EXPECT_EQ(practice.loop.samples.size(),
            static_cast<std::size_t>(3 * practice.loop.cycle_samples));
  // The reported tempo is a ratio to the recording's own 111 BPM, not a BPM value: 30 gives about
  // 0.27.
  EXPECT_DOUBLE_EQ(practice.tempo, GetParam() / 111.0);
}

TEST_P(PracticeTempo, LaysTheStrokesOnTheNewGridWithinTheHumanisedSpread) {
  const Recording played = practice_recording(recording("r1_s1"), {.bpm = GetParam()});
  const Arrangement plan = arrange(played);
  // The pattern has 16 steps to the cycle, so at 60 BPM a step is 12000 samples.
  const double step = static_cast<double>(plan.cycle_samples) / 16.0;
  std::vector<double> deviation;
  for (const Hit& hit : plan.hits) {
    const double at = static_cast<double>(hit.at);
    // Distance to the nearest step, early or late. A hit at 12100 on that grid deviates by 100.
    deviation.push_back(std::abs(at - step * std::round(at / step)));
  }
  // Takes the median without a full sort. Up to half of the hits may lie further out, so ornaments
  // placed off the grid on purpose do not decide the result.
  std::nth_element(deviation.begin(), deviation.begin() + deviation.size() / 2, deviation.end());
  EXPECT_LE(deviation[deviation.size() / 2], spread_samples(played));
}

TEST_P(PracticeTempo, TunesTheGobletDrumAsAtItsOwnTempo) {
  // A stroke's sound depends on its voice, force and tune alone: no stroke
  // is resampled, so the tune is the pitch.
  const Recording& own = recording("r1_s1");
  const Arrangement plan = arrange(practice_recording(own, {.bpm = GetParam()}));
  std::size_t goblet = 0;
  for (const Hit& hit : plan.hits) {
    // The other voices are passed over, since the recording's tune is compared with the goblet
    // drum alone.
    if (hit.voice != Voice::kDoum && hit.voice != Voice::kTek && hit.voice != Voice::kKa) continue;
    ++goblet;
    EXPECT_NEAR(hit.tune, own.variation.tune, own.variation.tune * 0.004);
  }
  // Three cycles with at least five strokes each. Without this count the test would pass if the
  // plan held no goblet strokes.
  EXPECT_GE(goblet, 3u * 5u) << "every cycle's doums and teks";
}

TEST_P(PracticeTempo, IsLevelledToTheLoopsTarget) {
  const PracticeLoop practice = render_practice(recording("r1_s1"), {.bpm = GetParam()}, click());
  EXPECT_NEAR(measure_loop_lufs(practice.loop.samples), kTargetLufs, 0.1);
  EXPECT_LE(measure_level(practice.loop.samples).true_peak, -1.0);
}

INSTANTIATE_TEST_SUITE_P(Maqsum, PracticeTempo, testing::Values(30.0, 60.0, 300.0),
                         [](const auto& info) { return "bpm" + std::to_string(int(info.param)); });

struct SpreadCase {
  const char* name;
  double bpm;
  double scale;
};

// The scale is own tempo over new tempo, held between 0.5 and 2. From 111 BPM, 74 gives 1.5, while
// 30 would give 3.7 and is held at 2, and 300 would give 0.37 and is held at 0.5. A BPM of 0
// stands for the recording's own tempo.
TEST(PracticeTiming, TheSpreadFollowsTheStepWithinAFactorOfTwo) {
  const SpreadCase cases[] = {
      {"own tempo", 111, 1.0}, {"own tempo given", 0, 1.0},
      {"slower", 74, 1.5},     {"far slower: bounded", 30, 2},
      {"faster", 222, 0.5},    {"far faster: bounded", 300, 0.5},
  };
  for (const SpreadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(practice_recording(recording("r1_s1"), {.bpm = c.bpm}).variation.timing_scale,
                     c.scale);
  }
}

// --- Beats, click and count-in ------------------------------------------

struct BeatCase {
  const char* base;
  std::vector<double> beats;  // in units of the meter from the cycle's start
};

TEST(PracticeBeats, FollowTheGroupingOrElseTheQuarters) {
  const BeatCase cases[] = {
      {"maqsum", {0, 1, 2, 3}},              // 4/4
      {"malfuf", {0, 1, 2, 3}},              // 2/4, two bars
      {"sanqin_samai", {0, 1, 2, 3, 4, 5}},  // 6/4
      {"yugrug", {0, 3, 6, 9}},              // 6/8, two bars: dotted quarters
      {"gnawa_12_8", {0, 3, 6, 9}},          // 12/8
      {"aksak", {0, 2, 4, 6}},               // 9/8 as 2+2+2+3
      {"zeybek", {0, 3, 5, 7}},              // 9/8 as 3+2+2+2
      {"curcuna", {0, 3, 5, 7}},             // 10/8 as 3+2+2+3
      {"samai_thaqil", {0, 2, 4, 6, 8}},     // 10/8 without a grouping: quarters
      {"haft_hasht", {0, 3, 5}},             // 7/8 as 3+2+2
  };
  for (const BeatCase& c : cases) {
    SCOPED_TRACE(c.base);
    const BaseRhythm& base = book().bases.at(c.base);
    // A cycle may span several bars, so the table's positions are divided by all its units. Malfuf
    // has 2 beats in each of 2 bars, making 4 units, and its beats fall at 0, 0.25, 0.5 and 0.75
    // of the cycle.
    const double units = static_cast<double>(base.meter.beats) * base.bars;
    std::vector<double> expected;
    for (double b : c.beats) expected.push_back(b / units);
    const std::vector<double> beats = cycle_beats(base);
    // A fatal check, because the loop below indexes both lists by the same i.
    ASSERT_EQ(beats.size(), expected.size());
    for (std::size_t i = 0; i < beats.size(); ++i) EXPECT_DOUBLE_EQ(beats[i], expected[i]);
  }
}

// `beats` is the number of clicks in one cycle, not in the whole count-in.
struct CountInCase {
  const char* name;
  int cycles;
  std::size_t beats;
};

TEST(PracticeCountIn, ClicksEveryBeatOfItsCyclesTheFirstAccented) {
  for (const CountInCase& c : {CountInCase{"r1_s1", 1, 4}, CountInCase{"r1_s1", 2, 4},
                               CountInCase{"sound172", 1, 4}, CountInCase{"r2_s5", 1, 4}}) {
    SCOPED_TRACE(std::string(c.name) + " x" + std::to_string(c.cycles));
    const PracticeLoop practice =
        render_practice(recording(c.name), {.bpm = 90, .count_in_cycles = c.cycles}, click());
    const std::int64_t cycle = practice.loop.cycle_samples;
    // The intro is exactly whole cycles long, so a loop started right after it keeps the beat with
    // no gap or overlap.
    ASSERT_EQ(practice.intro.size(), static_cast<std::size_t>(c.cycles * cycle));
    const std::vector<std::int64_t> clicks = onsets(practice.intro, 0.05f);
    ASSERT_EQ(clicks.size(), c.beats * c.cycles);
    const std::vector<double> beats = cycle_beats(recording(c.name).base);
    for (std::size_t i = 0; i < clicks.size(); ++i) {
      // Splits the click number into a cycle and a beat within it. With four beats, click 5 is
      // beat 1 of cycle 1; in 4/4 at 90 BPM and 48 kHz that is 128000 + 32000 = 160000.
      const std::int64_t grid =
          static_cast<std::int64_t>(i / c.beats) * cycle + std::llround(beats[i % c.beats] * cycle);
      EXPECT_NEAR(clicks[i], grid, kOnsetSlack) << "click " << i;
      // The first click of each cycle is exempt; the others must stay about 3 dB or more under the
      // opening one.
      if (i % c.beats != 0) {
        EXPECT_LT(peak_near(practice.intro, clicks[i], 0.06),
                  0.7 * peak_near(practice.intro, clicks[0], 0.06))
            << "click " << i << " is plain";
      }
    }
  }
}

TEST(PracticeCountIn, IsFollowedByTheLoopsFirstStrokeOnItsCycleStart) {
  const Recording played = practice_recording(recording("r1_s1"), {.bpm = 60});
  const Arrangement plan = arrange(played);
  // Picks the hit closest to the cycle start by absolute distance, since humanising can put it
  // slightly before zero.
  const auto first =
      std::min_element(plan.hits.begin(), plan.hits.end(),
                       [](const Hit& a, const Hit& b) { return std::abs(a.at) < std::abs(b.at); });
  // One hit is judged here, not a median, so the allowance is three times the spread.
  EXPECT_LE(std::abs(static_cast<double>(first->at)), 3 * spread_samples(played));
  // Heard: the loop begins with that stroke, not with silence.
  const PracticeLoop practice =
      render_practice(recording("r1_s1"), {.bpm = 60, .count_in_cycles = 1}, click());
  EXPECT_GT(peak_near(practice.loop.samples, 0, 0.03), 0.1f);
}

TEST(PracticeClick, FallsOnEveryBeatOfTheLoop) {
  // With every part left out, the click alone is heard.
  const PracticeLoop practice = render_practice(
      recording("sound172"),
      {.bpm = 100, .goblet = false, .frame = false, .claps = false, .click = true}, click());
  const std::vector<std::int64_t> clicks = onsets(practice.loop.samples, 0.05f);
  const std::vector<double> beats = cycle_beats(recording("sound172").base);
  // Equal counts show that no part left out is still sounding as an extra onset and that no beat
  // is missed. They also make the index arithmetic below valid.
  ASSERT_EQ(clicks.size(), beats.size() * static_cast<std::size_t>(practice.loop.cycles));
  const std::int64_t cycle = practice.loop.cycle_samples;
  for (std::size_t i = 0; i < clicks.size(); ++i) {
    EXPECT_NEAR(clicks[i],
                static_cast<std::int64_t>(i / beats.size()) * cycle +
                    std::llround(beats[i % beats.size()] * cycle),
                kOnsetSlack);
  }
}

// The two renders differ only in the click setting, so any change in loudness is due to the click.
TEST(PracticeClick, KeepsTheDrumsAtTheirLevelAndTheSeamWhole) {
  const PracticeLoop plain = render_practice(recording("r1_s1"), {.bpm = 90}, click());
  const PracticeLoop clicked =
      render_practice(recording("r1_s1"), {.bpm = 90, .click = true}, click());
  const double plain_lufs = measure_loop_lufs(plain.loop.samples);
  const double clicked_lufs = measure_loop_lufs(clicked.loop.samples);
  EXPECT_GT(clicked_lufs, plain_lufs);
  // 3 LU is about a doubling of power, so the click may add less than the drums already carry.
  EXPECT_LT(clicked_lufs, plain_lufs + 3.0) << "the click sits beside the drums, not over them";
  EXPECT_LE(measure_level(clicked.loop.samples).true_peak, -1.0);
  const std::vector<float>& x = clicked.loop.samples;
  float inner = 0;
  for (std::size_t i = 1; i < x.size(); ++i) inner = std::max(inner, std::abs(x[i] - x[i - 1]));
  // Mixing in the click must not spoil the join: the step from last sample to first may be no
  // larger than the largest step inside.
  EXPECT_LE(std::abs(x.front() - x.back()), inner);
}

// --- Parts and skeleton -------------------------------------------------

// How far a share can fall is bounded by what the parts left carry
// themselves: the teks' own highs, the riq's bass strokes' own lows (about 10
// and 7 dB on r1_s1 with today's strokes). A part that was not left out would
// leave the share where it was.
TEST(PracticeParts, WithoutTheRiqTheHighsFall) {
  // Shares are compared rather than absolute energies, because a loop with a part left out is
  // levelled again and its gain changes.
  const Spectrum full(render_practice(recording("r1_s1"), {}, click()).loop.samples);
  const Spectrum muted(render_practice(recording("r1_s1"), {.frame = false}, click()).loop.samples);
  EXPECT_LE(muted.share_db(5000, 24000), full.share_db(5000, 24000) - 6.0);
}

TEST(PracticeParts, WithoutTheGobletDrumTheLowsFallAndTheRiqPlays) {
  const PracticeLoop full_loop = render_practice(recording("r1_s1"), {}, click());
  const PracticeLoop muted_loop = render_practice(recording("r1_s1"), {.goblet = false}, click());
  const Spectrum full(full_loop.loop.samples), muted(muted_loop.loop.samples);
  // The lows must lose at least 5 dB of their share, to less than a third of what it was.
  EXPECT_LE(muted.share_db(20, 150), full.share_db(20, 150) - 5.0);
  // The riq's jingles are there, as loud against the whole as before or louder.
  EXPECT_GE(muted.share_db(5000, 24000), full.share_db(5000, 24000));
  EXPECT_NEAR(measure_loop_lufs(muted_loop.loop.samples), kTargetLufs, 0.1);
}

// A sparse loop with a part left out gets far more gain to reach the
// target than the whole loop does (Wahda's goblet drum alone: about +54 dB).
// The room's hum and hiss stay where they are in the whole loop rather than
// rise with that gain into the gaps.
TEST(PracticeParts, TheRoomStaysQuietInTheGapsOfASparseLoop) {
  // Mean power of the quietest 50 ms window, in dBFS. Windows do not overlap, and a remainder
  // shorter than 2400 samples at the end is ignored. Starting from full-scale power means the
  // first quieter window replaces it.
  const auto quietest_50ms = [](const std::vector<float>& x) {
    constexpr std::size_t kWindow = 2400;
    double quietest = 1.0;
    for (std::size_t i = 0; i + kWindow <= x.size(); i += kWindow) {
      double energy = 0;
      for (std::size_t j = i; j < i + kWindow; ++j) energy += double(x[j]) * x[j];
      quietest = std::min(quietest, energy / kWindow);
    }
    return 10 * std::log10(quietest);
  };
  const double full = quietest_50ms(render_practice(recording("r1_s91"), {}, click()).loop.samples);
  const double goblet_alone =
      quietest_50ms(render_practice(recording("r1_s91"), {.frame = false}, click()).loop.samples);
  // An absolute limit on the muted loop; the whole loop's figure is only printed to help read a
  // failure.
  EXPECT_LT(goblet_alone, -40.0) << "dBFS, the whole loop's quietest: " << full;
}

TEST(PracticeParts, LeavesTheOtherPartsWhereTheyWere) {
  const Arrangement full = arrange(recording("r1_s1"));
  // Muting works on a copy of the finished plan, so the parts that remain are not arranged again
  // and their random timing cannot shift.
  Arrangement muted = full;
  drop_muted_parts(muted, {.goblet = false});
  std::vector<Hit> frame;
  std::copy_if(full.hits.begin(), full.hits.end(), std::back_inserter(frame), [](const Hit& h) {
    return h.voice != Voice::kDoum && h.voice != Voice::kTek && h.voice != Voice::kKa;
  });
  ASSERT_EQ(muted.hits.size(), frame.size());
  ASSERT_FALSE(frame.empty());
  // Comparing by index also requires that removal keeps the remaining hits in their order.
  for (std::size_t i = 0; i < frame.size(); ++i) EXPECT_EQ(muted.hits[i].at, frame[i].at);
}

struct SkeletonCase {
  const char* recording;
};

TEST(PracticeSkeleton, PlaysOnlyTheBasesDoumsAndTeksOnTheirSteps) {
  // Ka fill-ins, flams and a fill; ka in the notation; a roll fill with a daf; claps.
  for (const char* name : {"r1_s1", "sound191", "r1_s3", "sound2", "sound178"}) {
    SCOPED_TRACE(name);
    const Recording played = practice_recording(recording(name), {.skeleton = true});
    const Arrangement plan = arrange(played);
    const auto& steps = played.base.notation.steps;
    const double step = static_cast<double>(plan.cycle_samples) / static_cast<double>(steps.size());
    std::size_t bare = 0;
    // Adds one for each doum or tek in the notation; rests and ka add nothing.
    for (const StrokeStep& s : steps) bare += s.stroke == Stroke::kDoum || s.stroke == Stroke::kTek;
    std::size_t goblet = 0;
    for (const Hit& hit : plan.hits) {
      EXPECT_NE(hit.voice, Voice::kKa);
      EXPECT_NE(hit.voice, Voice::kJingle);
      // Rounds to the nearest step, so a humanised hit counts for the step it was meant for, even
      // if it comes early.
      const auto at = static_cast<std::int64_t>(std::llround(static_cast<double>(hit.at) / step));
      // Folds steps from any cycle into the first. Adding the size before the second remainder
      // handles hits before zero: with 16 steps, 33 becomes 1 and -1 becomes 15.
      const auto index = static_cast<std::size_t>(((at % static_cast<std::int64_t>(steps.size())) +
                                                   static_cast<std::int64_t>(steps.size())) %
                                                  static_cast<std::int64_t>(steps.size()));
      const Stroke written = steps[index].stroke;
      // Applies to the frame drum and any other voice too: nothing may sound where the base has no
      // doum or tek.
      EXPECT_TRUE(written == Stroke::kDoum || written == Stroke::kTek) << "at step " << index;
      if (hit.voice == Voice::kDoum || hit.voice == Voice::kTek) {
        EXPECT_EQ(written, hit.voice == Voice::kDoum ? Stroke::kDoum : Stroke::kTek);
      }
      goblet += hit.voice == Voice::kDoum || hit.voice == Voice::kTek;
    }
    // The checks above would miss a dropped or doubled stroke; the total over all cycles catches
    // both.
    EXPECT_EQ(goblet, bare * static_cast<std::size_t>(plan.cycles));
  }
}

// --- Requests -----------------------------------------------------------

struct BadRequestCase {
  const char* name;
  LoopRequest request;
  const char* problem;
};

// 29 and 301 lie just outside the accepted 30 to 300, and 3 just over the longest count-in. The id
// comes back even on failure, so a caller can match the answer to its request, and the wording of
// the problem is compared exactly.
TEST(PracticeRequests, ThatCannotBeRenderedSayWhy) {
  const BadRequestCase cases[] = {
      {"a user's own recording", {.recording = "mine"}, "no rhythm entry for \"mine\""},
      {"too slow", {.recording = "r1_s1", .bpm = 29}, "tempo 29 is not 30 to 300 BPM"},
      {"too fast", {.recording = "r1_s1", .bpm = 301}, "tempo 301 is not 30 to 300 BPM"},
      {"a long count-in",
       {.recording = "r1_s1", .count_in_cycles = 3},
       "count-in of 3 cycles is not 0 to 2"},
  };
  for (const BadRequestCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LoopRender render = render_request(book(), 7, c.request);
    EXPECT_EQ(render.id, 7);
    EXPECT_FALSE(render.loop);
    EXPECT_EQ(render.problem, c.problem);
  }
}

TEST(PracticeRequests, CarryTheLoopItsCycleTempoAndIntro) {
  const LoopRender render =
      render_request(book(), 3, {.recording = "r1_s1", .bpm = 222, .count_in_cycles = 1});
  ASSERT_TRUE(render.loop) << render.problem;
  // 222 BPM is twice the recording's own tempo, hence the ratio of 2.0 below. A cycle is 51891.89
  // samples at 48 kHz, rounded to 51892, and the loop is three of those.
  EXPECT_EQ(render.loop->cycle_frames, std::llround(kSampleRate * 60.0 / 222 * 4));
  EXPECT_EQ(render.loop->samples->size(), static_cast<std::size_t>(3 * render.loop->cycle_frames));
  EXPECT_DOUBLE_EQ(render.loop->tempo, 2.0);
  ASSERT_TRUE(render.intro.samples);
  // A count-in of one cycle is as long as the loop's own rounded cycle.
  EXPECT_EQ(render.intro.samples->size(), static_cast<std::size_t>(render.loop->cycle_frames));
}

}  // namespace
}  // namespace rp::synth
