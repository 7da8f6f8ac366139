/*
 * Checks the stroke notation: a line of text goes through parse_strokes and comes back as a
 * pattern of steps, each holding zero or more hits with a voice, a velocity and an offset inside
 * the step. The layer passed along decides which tokens are allowed. Text that does not fit throws
 * std::invalid_argument, and for an unknown token the message names the token and its step.
 */
#include "synth/stroke_hits.h"

#include <gtest/gtest.h>

namespace rp::synth {
namespace {

struct TokenCase {
  const char* text;
  std::vector<Voice> voices;  // voices of the single step, in order
};

class DrumTokenTest : public testing::TestWithParam<TokenCase> {};

TEST_P(DrumTokenTest, TokenGivesItsStrokes) {
  Pattern pattern = parse_strokes(GetParam().text, StrokeLayer::kDrum);
  // Fatal, because the loop below reads the first step.
  ASSERT_EQ(pattern.size(), 1u);
  std::vector<Voice> voices;
  for (const SubHit& hit : pattern[0]) voices.push_back(hit.voice);
  EXPECT_EQ(voices, GetParam().voices);
}

// A rest is still a step, only without hits, while "tk" and "tr" put two and four hits into a
// single step.
INSTANTIATE_TEST_SUITE_P(
    Tokens, DrumTokenTest,
    testing::Values(TokenCase{"D", {Voice::kDoum}}, TokenCase{"d", {Voice::kDoum}},
                    TokenCase{"T", {Voice::kTek}}, TokenCase{"K", {Voice::kKa}},
                    TokenCase{"k", {Voice::kKa}}, TokenCase{"-", {}}, TokenCase{".", {}},
                    TokenCase{"tk", {Voice::kTek, Voice::kKa}},
                    TokenCase{"tr", {Voice::kTek, Voice::kKa, Voice::kTek, Voice::kKa}}));

TEST(StrokeNotation, BarLinesAreNotSteps) {
  // Four bars of four steps make 16; counting the three bar lines as well would give 19.
  EXPECT_EQ(parse_strokes("D - T - | - - T - | D - - - | T - - -", StrokeLayer::kDrum).size(), 16u);
}

TEST(StrokeNotation, GhostIsSofterAndAccentLouder) {
  Pattern p = parse_strokes("d D D!", StrokeLayer::kDrum);
  EXPECT_LT(p[0][0].velocity, p[1][0].velocity);
  EXPECT_LT(p[1][0].velocity, p[2][0].velocity);
}

TEST(StrokeNotation, RollStrokesFillTheStepInOrder) {
  Pattern p = parse_strokes("tr", StrokeLayer::kDrum);
  for (std::size_t i = 1; i < p[0].size(); ++i) {
    EXPECT_GT(p[0][i].offset, p[0][i - 1].offset);
    // Offsets are fractions of a step, so a value of 1.0 would already fall on the next step.
    EXPECT_LT(p[0][i].offset, 1.0);
  }
}

TEST(StrokeNotation, LayersKeepTheirOwnTokens) {
  EXPECT_EQ(parse_strokes("B S J j -", StrokeLayer::kFrame).size(), 5u);
  EXPECT_EQ(parse_strokes("C c -", StrokeLayer::kClap).size(), 3u);
  // The drum strokes D and T are unknown to the other layers, and text of blanks alone is refused
  // rather than read as an empty pattern.
  EXPECT_THROW(parse_strokes("D", StrokeLayer::kFrame), std::invalid_argument);
  EXPECT_THROW(parse_strokes("T", StrokeLayer::kClap), std::invalid_argument);
  EXPECT_THROW(parse_strokes("   ", StrokeLayer::kDrum), std::invalid_argument);
}

// Gives the voice of the first hit in each step. The pattern must not contain rests: `at(0)`
// throws on a step without hits.
std::vector<Voice> first_voices(const Pattern& pattern) {
  std::vector<Voice> voices;
  for (const Step& step : pattern) voices.push_back(step.at(0).voice);
  return voices;
}

TEST(StrokeNotation, FrameAndClapStrokesStrikeTheirOwnVoicesSofterWhenLowerCase) {
  const Pattern frame = parse_strokes("B b S s J j", StrokeLayer::kFrame);
  EXPECT_EQ(first_voices(frame),
            (std::vector<Voice>{Voice::kFrameBass, Voice::kFrameBass, Voice::kFrameSlap,
                                Voice::kFrameSlap, Voice::kJingle, Voice::kJingle}));
  const Pattern claps = parse_strokes("C c", StrokeLayer::kClap);
  EXPECT_EQ(first_voices(claps), (std::vector<Voice>{Voice::kClap, Voice::kClap}));
  for (const Pattern* pattern : {&frame, &claps}) {
    // Steps are taken in pairs, the upper-case stroke at i and its lower-case partner at i + 1, so
    // both patterns need an even number of steps.
    for (std::size_t i = 0; i < pattern->size(); i += 2) {
      EXPECT_GT((*pattern)[i][0].velocity, (*pattern)[i + 1][0].velocity) << i;
    }
  }
}

TEST(StrokeNotation, UnknownTokenNamesTokenAndStep) {
  try {
    parse_strokes("D - X -", StrokeLayer::kDrum);
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    // Steps are counted from 1 and rests count: D is 1, the rest is 2 and X is 3.
    EXPECT_NE(std::string(e.what()).find("\"X\" at step 3"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace rp::synth
