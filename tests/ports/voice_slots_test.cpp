/*
 * Checks choose_slot() with a table: each case gives the slots, the new voice's priority and the
 * index expected back, with -1 when no slot may be taken.
 */
#include "ports/voice_slots.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

// A smaller `started` is older: among equals started at 5, 2 and 9, index 1 goes.
VoiceSlot busy(int priority, std::uint64_t started, bool fading = false) {
  return VoiceSlot{1, priority, started, fading};
}

TEST(ChooseSlot, FreeThenFadingThenWeakestOldest) {
  struct Case {
    const char* what;
    std::vector<VoiceSlot> slots;
    int priority;
    int expected;
  };
  const Case cases[] = {
      {"free slot first", {busy(0, 1), VoiceSlot{}, busy(0, 2)}, 5, 1},
      {"a fading voice before any playing one", {busy(0, 1), busy(9, 2, true)}, 5, 1},
      {"oldest fading", {busy(0, 7, true), busy(0, 3, true)}, 0, 1},
      {"lowest priority", {busy(3, 1), busy(1, 2), busy(2, 3)}, 5, 1},
      {"oldest among equals", {busy(1, 5), busy(1, 2), busy(1, 9)}, 1, 1},
      {"equal priority is stolen", {busy(2, 1), busy(2, 2)}, 2, 0},
      {"higher priorities are kept", {busy(3, 1), busy(2, 2)}, 1, -1},
      {"no voices at all", {}, 1, -1},
  };
  // Case names join the failure message, as all cases share one line.
  for (const Case& c : cases) EXPECT_EQ(choose_slot(c.slots, c.priority), c.expected) << c.what;
}

}  // namespace
}  // namespace rp
