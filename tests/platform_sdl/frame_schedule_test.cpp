#include "platform/sdl/frame_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace rp {
namespace {

using std::chrono::microseconds;
using Time = FrameSchedule::Time;

// 60 frames a second, on a grid that starts at a round time.
constexpr microseconds kPeriod{16'667};
const Time kStart = Time{} + std::chrono::hours(1);

Time slot(int k) { return kStart + k * kPeriod; }

TEST(FrameSchedule, FramesOnTimeFollowTheGrid) {
  FrameSchedule schedule(slot(0), kPeriod);
  for (int k = 1; k <= 5; ++k) {
    schedule.frame_done(slot(k - 1) + microseconds(3000), kPeriod);
    EXPECT_EQ(schedule.start_at(false), slot(k));
  }
}

TEST(FrameSchedule, APressStartsItsFrameAtOnceAndTheNextKeepsItsSlot) {
  FrameSchedule schedule(slot(0), kPeriod);
  schedule.frame_done(slot(0) + microseconds(2000), kPeriod);  // frame 1 due at slot 1
  const Time press = slot(0) + microseconds(5000);
  EXPECT_LE(schedule.start_at(true), press);  // frame 1 runs when pressed
  schedule.frame_done(press + microseconds(2000), kPeriod);
  EXPECT_EQ(schedule.start_at(false), slot(2));
}

// A press after a frame that already ran early waits for the slot before its
// own: a burst of presses runs at most one slot ahead of the wall clock.
TEST(FrameSchedule, PressesNeverRunMoreThanOneSlotAhead) {
  FrameSchedule schedule(slot(0), kPeriod);
  Time now = slot(0);
  for (int k = 1; k <= 10; ++k) {
    schedule.frame_done(now + microseconds(500), kPeriod);
    const Time start = schedule.start_at(true);
    EXPECT_EQ(start, slot(k - 1)) << "frame " << k;
    now = std::max(now + microseconds(500), start);  // pressed again straight away
  }
  EXPECT_LE(now, slot(9));
}

TEST(FrameSchedule, AFrameThatFellBehindRestartsTheGridInsteadOfRacing) {
  struct Case {
    const char* name;
    microseconds late;  // how long after its slot frame 1 ended
    Time next_due;
  };
  const std::vector<Case> cases = {
      {"within a slot: the next slot stands", microseconds(10'000), slot(2)},
      {"exactly one slot: the next slot stands", kPeriod, slot(2)},
      {"more than a slot: due at once", microseconds(50'000), slot(1) + microseconds(50'000)},
  };
  for (const Case& c : cases) {
    FrameSchedule schedule(slot(0), kPeriod);
    schedule.frame_done(slot(0), kPeriod);
    schedule.frame_done(slot(1) + c.late, kPeriod);
    EXPECT_EQ(schedule.start_at(false), c.next_due) << c.name;
  }
}

TEST(FrameSchedule, ThePeriodFollowsTheFrameRate) {
  EXPECT_EQ(std::chrono::duration_cast<microseconds>(frame_period(60)), microseconds(16'666));
  FrameSchedule schedule(slot(0), kPeriod);
  schedule.frame_done(slot(0), frame_period(30));
  EXPECT_EQ(schedule.start_at(false), slot(0) + frame_period(30));
}

}  // namespace
}  // namespace rp
