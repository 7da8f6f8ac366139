/*
 * Feeds frame numbers to a TapTempo one tap at a time and checks the tempo after the last one.
 */
#include "practice/tap_tempo.h"

#include <gtest/gtest.h>

#include <vector>

namespace rp {
namespace {

struct TapCase {
  const char* name;
  std::vector<long> frames;
  std::optional<int> bpm;  // after the last tap
};

// The rows count 60 frames to a second, so a gap of 30 gives 3600 / 30 = 120. In
// OnlyTheLastFourIntervals the first gap of 60 drops out; averaging all five would give 36 frames,
// or 100.
const TapCase kCases[] = {
    {"OneTapGivesNothing", {100}, std::nullopt},
    {"TwoTapsHalfASecondApart", {100, 130}, 120},
    {"MeanOfUnevenTaps", {0, 30, 62, 90, 120}, 120},
    {"OnlyTheLastFourIntervals", {0, 60, 90, 120, 150, 180}, 120},
    {"APauseStartsAgain", {0, 30, 400, 445}, 80},
    {"VeryFastTapsStopAtTheFastestTempo", {0, 5, 10}, 300},
    {"TwoTapsInOneFrameStartAgain", {0, 40, 40}, std::nullopt},
};

class TapTempoCases : public testing::TestWithParam<TapCase> {};

TEST_P(TapTempoCases, GiveTheMeanTempo) {
  TapTempo taps;
  std::optional<int> bpm;
  for (long frame : GetParam().frames) bpm = taps.tap(frame);
  EXPECT_EQ(bpm, GetParam().bpm);
}

INSTANTIATE_TEST_SUITE_P(Practice, TapTempoCases, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rp
