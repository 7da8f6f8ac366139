#include "platform/openal/underrun_counter.h"

#include <gtest/gtest.h>

#include <functional>

namespace rp {
namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kPeriod = 8 * kMs / 3;  // 128 frames at 48 kHz
constexpr std::int64_t kQueue = 3 * kPeriod;

// The mixer's clock as a function of the wall clock, both in ns.
using Mixer = std::function<std::int64_t(std::int64_t wall)>;

// Whole periods mixed once each is due, like a device that mixes on time.
std::int64_t on_time(std::int64_t wall) { return wall / kPeriod * kPeriod; }

// A mixer that stops at `from` for `length` and then catches up at once
// (a file writer) or carries on from where it stopped (a sound card that
// restarts after running dry).
Mixer stalled(std::int64_t from, std::int64_t length, bool catches_up) {
  return [=](std::int64_t wall) {
    if (wall < from) return on_time(wall);
    if (wall < from + length) return on_time(from);
    return catches_up ? on_time(wall) : on_time(wall - length);
  };
}

struct Case {
  const char* name;
  Mixer mixer;
  long fewest;
  long most;
};

class Underruns : public ::testing::TestWithParam<Case> {};

TEST_P(Underruns, AreCountedOncePerTimeTheQueueRanDry) {
  UnderrunCounter counter(kQueue);
  // Read once a frame for ten seconds, at a phase that wanders.
  for (std::int64_t wall = 0; wall < 10'000 * kMs; wall += 16'667'000 + (wall / 7) % 900'000) {
    counter.observe(wall, GetParam().mixer(wall));
  }
  EXPECT_GE(counter.count(), GetParam().fewest);
  EXPECT_LE(counter.count(), GetParam().most);
}

INSTANTIATE_TEST_SUITE_P(
    Mixers, Underruns,
    ::testing::Values(Case{"OnTime", on_time, 0, 0},
                      Case{"OnePeriodLate",
                           [](std::int64_t wall) { return on_time(wall) - kPeriod; }, 0, 0},
                      Case{"ClockSlowerByAHundredPpm",
                           [](std::int64_t wall) { return on_time(wall - wall / 10'000); }, 0, 0},
                      Case{"ClockFasterByAHundredPpm",
                           [](std::int64_t wall) { return on_time(wall + wall / 10'000); }, 0, 0},
                      Case{"StallShorterThanTheQueue", stalled(2'000 * kMs, 5 * kMs, true), 0, 0},
                      Case{"LongStallCaughtUp", stalled(2'000 * kMs, 200 * kMs, true), 1, 1},
                      Case{"LongStallRestarted", stalled(2'000 * kMs, 200 * kMs, false), 1, 1},
                      Case{"TwoStalls",
                           [](std::int64_t wall) {
                             const auto first = stalled(1'000 * kMs, 60 * kMs, false);
                             return wall < 5'000 * kMs
                                        ? first(wall)
                                        : stalled(5'000 * kMs, 60 * kMs, false)(wall) - 60 * kMs;
                           },
                           2, 2},
                      Case{"HalfSpeedForASecond",
                           [](std::int64_t wall) {
                             const std::int64_t from = 3'000 * kMs;
                             if (wall < from) return on_time(wall);
                             if (wall < from + 1'000 * kMs)
                               return on_time(from + (wall - from) / 2);
                             return on_time(wall - 500 * kMs);
                           },
                           // Dry again and again while it lags: at most once a reading.
                           20, 60}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A paused device: no readings while paused, and its clock goes on from
// where it stood. Only a restart at the resume tells that from a dry queue;
// the underrun counted before the pause stays counted.
TEST(UnderrunCounter, APauseIsNoUnderrunOnceTheReadingsRestart) {
  constexpr std::int64_t kPauseFrom = 3'000 * kMs;
  constexpr std::int64_t kPause = 500 * kMs;
  const Mixer before_pause = stalled(1'000 * kMs, 200 * kMs, true);
  for (const bool restart : {false, true}) {
    UnderrunCounter counter(kQueue);
    for (std::int64_t wall = 0; wall < kPauseFrom; wall += 16'667'000) {
      counter.observe(wall, before_pause(wall));
    }
    if (restart) counter.restart();
    for (std::int64_t wall = kPauseFrom + kPause; wall < 5'000 * kMs; wall += 16'667'000) {
      counter.observe(wall, on_time(wall - kPause));
    }
    EXPECT_EQ(counter.count(), restart ? 1 : 2) << (restart ? "restarted" : "not restarted");
  }
}

}  // namespace
}  // namespace rp
