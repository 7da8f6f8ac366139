/*
 * Checks the tempo that trainer_bpm gives for a cycle number, and from which cycle trainer_holds
 * reports the final tempo.
 */
#include "practice/speed_trainer.h"

#include <gtest/gtest.h>

#include <vector>

namespace rp {
namespace {

// The tempo of each cycle in turn, from the first.
std::vector<int> schedule(const TrainerSettings& t, long cycles) {
  std::vector<int> out;
  for (long c = 0; c < cycles; ++c) out.push_back(trainer_bpm(t, c));
  return out;
}

TEST(SpeedTrainer, RisesEveryNCyclesAndHoldsAtTo) {
  const TrainerSettings t{80, 120, 4, 2};
  std::vector<int> expected;
  // EVERY is 2, so each tempo fills two cycles: 80, 80, 84, 84 and so on.
  for (int bpm = 80; bpm <= 120; bpm += 4) expected.insert(expected.end(), {bpm, bpm});
  expected.insert(expected.end(), {120, 120, 120});
  EXPECT_EQ(schedule(t, static_cast<long>(expected.size())), expected);
  // Going from 80 to 120 takes 10 steps of 2 cycles, so cycle 19 still plays 116 and cycle 20 is
  // the first at 120.
  EXPECT_FALSE(trainer_holds(t, 19));
  EXPECT_TRUE(trainer_holds(t, 20));
  EXPECT_EQ(trainer_bpm(t, 100000), 120);
}

TEST(SpeedTrainer, AStepPastToStopsAtTo) {
  const TrainerSettings t{90, 100, 7, 1};
  // The second step would reach 104 and is cut to 100.
  EXPECT_EQ(schedule(t, 4), (std::vector<int>{90, 97, 100, 100}));
}

TEST(SpeedTrainer, FromEqualToHoldsFromTheStart) {
  const TrainerSettings t{100, 100, 5, 3};
  EXPECT_EQ(schedule(t, 3), (std::vector<int>{100, 100, 100}));
  EXPECT_TRUE(trainer_holds(t, 0));
}

}  // namespace
}  // namespace rp
