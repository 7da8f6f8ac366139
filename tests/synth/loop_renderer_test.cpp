/*
 * Renders small recordings written inline and checks what a seamless loop needs: exact length, a
 * quiet join, level, no dead silence, cycles that vary, and repeatable output. Each case goes
 * through the real rhythm-book parser before rendering, so the notation and the options are
 * exercised too. The parameterised tests run over several meters, and the separate ones cover the
 * wrapped tail, the effect of the name, and the click.
 */
#include "synth/loop_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "synth/loudness.h"
#include "synth/pcm16.h"
#include "synth/rhythm_book.h"

namespace rp::synth {
namespace {

// Splices the arguments into JSON text unescaped. `extra` lands straight after the cycle count, so
// it must be empty or start with a comma, such as `, "frame": "riq"`.
Recording make_recording(const std::string& name, const std::string& meter,
                         const std::string& strokes, double bpm, int cycles,
                         const std::string& extra = "") {
  nlohmann::json doc = nlohmann::json::parse(
      R"({"bases": {"b": {"name": "B", "arabic": "ب", "meter": ")" + meter + R"(", "strokes": ")" +
      strokes + R"("}}, "recordings": {")" + name + R"(": {"base": "b", "bpm": )" +
      std::to_string(bpm) + R"(, "cycles": )" + std::to_string(cycles) + extra + "}}}");
  return parse_rhythm_book(doc).recordings.at(name);
}

// Looks only at neighbours inside the buffer; the jump from the last sample back to the first is
// left out so that it can be compared with this.
float largest_inner_step(const std::vector<float>& x) {
  float step = 0;
  for (std::size_t i = 1; i < x.size(); ++i) step = std::max(step, std::abs(x[i] - x[i - 1]));
  return step;
}

// Full scale 1.0 gives 0 dBFS and 0.5 about -6; silence gives minus infinity.
double peak_dbfs(const std::vector<float>& x) {
  float peak = 0;
  for (float s : x) peak = std::max(peak, std::abs(s));
  return 20.0 * std::log10(peak);
}

struct LoopCase {
  const char* name;
  const char* meter;
  const char* strokes;
  double bpm;
  int cycles;
  const char* extra;
};

class LoopTest : public testing::TestWithParam<LoopCase> {
 protected:
  // Parses afresh on each call, so tests that render twice share no state through the recording.
  Recording recording() const {
    const LoopCase& c = GetParam();
    return make_recording(c.name, c.meter, c.strokes, c.bpm, c.cycles, c.extra);
  }
};

TEST_P(LoopTest, HoldsAWholeNumberOfCycles) {
  const Recording rec = recording();
  const Loop loop = render_recording(rec);
  const double quarters = rec.base.meter.quarters();
  // One cycle is rounded first and then multiplied. At 48 kHz, 9/8 at 133 BPM lasts 97443.61
  // samples, so a cycle is 97444 and three are 292332; rounding the whole loop at once would give
  // 292331 and cycles of unequal length.
  EXPECT_EQ(loop.cycle_samples, std::llround(kSampleRate * 60.0 / rec.bpm * quarters));
  EXPECT_EQ(loop.cycles, rec.cycles);
  EXPECT_EQ(loop.samples.size(), static_cast<std::size_t>(loop.cycle_samples * rec.cycles));
}

TEST_P(LoopTest, SeamIsNoLargerThanAnyStepInside) {
  const Loop loop = render_recording(recording());
  // Playback goes from the last sample straight to the first, so this step is heard like one
  // inside the loop.
  const float seam = std::abs(loop.samples.front() - loop.samples.back());
  EXPECT_LE(seam, largest_inner_step(loop.samples));
}

TEST_P(LoopTest, SitsAtTheTargetLoudnessUnderTheTruePeakCeiling) {
  const Loop loop = render_recording(recording());
  EXPECT_NEAR(measure_loop_lufs(loop.samples), kTargetLufs, 0.1);
  EXPECT_LE(measure_level(loop.samples).true_peak, -1.0);
}

TEST_P(LoopTest, HasNoStretchOfDigitalSilence) {
  const std::vector<short> pcm = quantise_16(render_recording(recording()).samples);
  std::size_t run = 0, longest = 0;
  for (short s : pcm) {
    // A nonzero sample resets the run. The check is made after quantising, because very quiet
    // float samples can still become zero in 16 bits. The limit is a hundredth of a second.
    run = s == 0 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_LT(longest, static_cast<std::size_t>(kSampleRate / 100));
}

TEST_P(LoopTest, NoTwoCyclesAreEqual) {
  const Loop loop = render_recording(recording());
  const auto cycle = static_cast<std::size_t>(loop.cycle_samples);
  // Compares each pair of cycles once. The squared difference must exceed 1% of the first cycle's
  // energy, so a stray rounding difference does not count as variation.
  for (int a = 0; a < loop.cycles; ++a) {
    for (int b = a + 1; b < loop.cycles; ++b) {
      double diff = 0, energy = 0;
      for (std::size_t i = 0; i < cycle; ++i) {
        const double x = loop.samples[a * cycle + i], y = loop.samples[b * cycle + i];
        diff += (x - y) * (x - y);
        energy += x * x;
      }
      EXPECT_GT(diff, 0.01 * energy) << "cycles " << a << " and " << b;
    }
  }
}

TEST_P(LoopTest, SameInputGivesSameSamples) {
  // Exact float equality across two separate renders: random choices must be drawn from the input,
  // not from the time or from state left by an earlier render.
  EXPECT_EQ(render_recording(recording()).samples, render_recording(recording()).samples);
}

INSTANTIATE_TEST_SUITE_P(
    Rhythms, LoopTest,
    testing::Values(
        LoopCase{"maqsum", "4/4", "D - T - - - T - D - - - T - - -", 100, 3,
                 R"(, "fill": "roll", "frame": "riq", "ka": 0.3)"},
        // 9/8 at 133: the cycle is not a whole number of samples before rounding.
        LoopCase{"aksak", "9/8", "D - T - D D T - -", 133, 3, R"(, "flam": 0.5, "swing": 0.1)"},
        LoopCase{"curcuna", "10/8", "D - T D - T - T - -", 127, 2, R"(, "frame": "daf")"},
        LoopCase{"chaabi", "6/8", "D - T - T T", 151, 4, R"(, "frame": "bendir", "claps": true)"},
        // The last stroke rings on past the end and must reappear at the start.
        LoopCase{"tail", "4/4", "- - - D", 240, 2, R"(, "humanise_ms": 0)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoopRenderer, TailOfLastStrokeWrapsToTheStart) {
  const Loop loop =
      render_recording(make_recording("tail", "4/4", "- - - D", 240, 2, R"(, "humanise_ms": 0)"));
  // Nothing is struck in the first quarter of the loop, yet the doum of the
  // last step is still sounding there, far over the room's noise.
  const std::size_t quarter = loop.cycle_samples / 4;
  // Both values are absolute peaks; the tail must be less than 40 dB under the loudest sample.
  float energy = 0, peak = 0;
  for (std::size_t i = 0; i < quarter; ++i) energy = std::max(energy, std::abs(loop.samples[i]));
  for (float s : loop.samples) peak = std::max(peak, std::abs(s));
  EXPECT_GT(energy, 0.01f * peak);
}

// The two recordings differ in nothing but their name, so the name itself has to feed the
// variation.
TEST(LoopRenderer, NeighbouringRecordingsDiffer) {
  const char* strokes = "D - T - - - T - D - - - T - - -";
  EXPECT_NE(render_recording(make_recording("r1_s1", "4/4", strokes, 100, 2)).samples,
            render_recording(make_recording("r1_s2", "4/4", strokes, 100, 2)).samples);
}

TEST(LoopRenderer, ClickIsShortAndSitsItsWayUnderTheLoops) {
  Click click{"klick_crash", 60, 2600};
  const ClickSound sound = render_click(click);
  const std::vector<float>& samples = sound.samples;
  // This is 60 ms at 48 kHz.
  EXPECT_EQ(samples.size(), 2880u);
  const Level level = measure_level(samples);
  // Metered as one mostly silent 400 ms block, it sits 2.4 LU under the
  // loops, as it did before they were raised to a phone's level.
  EXPECT_NEAR(level.lufs, kTargetLufs - 2.4, 0.3);
  EXPECT_LE(sound.levelling.limiting_db, 9.0);
  EXPECT_LE(level.true_peak, -1.0);
  EXPECT_LT(peak_dbfs(samples), -1.0);
  // Ending on exact zero lets the click stop without a step.
  EXPECT_EQ(samples.back(), 0.0f);
}

}  // namespace
}  // namespace rp::synth
