/*
 * Checks seeded input scripts from two sides: the events that soak_gestures produces for a seed
 * and a run length, and the text that format_script makes of them. Whole scripts are compared for
 * equal and different seeds, and single events are walked in order while tracking whether a press
 * is open. The remaining tests pin the mix of gestures in a long run and the exact text layout.
 */
#include "gesture_script.h"

#include <gtest/gtest.h>

#include <set>

namespace rp {
namespace {

TEST(SoakGestures, SameSeedSameScriptOtherSeedOtherScript) {
  const std::string a = format_script(soak_gestures(7, 5000), 7);
  EXPECT_EQ(a, format_script(soak_gestures(7, 5000), 7));
  EXPECT_NE(a, format_script(soak_gestures(8, 5000), 8));
}

// The input reader wants frame order, and every press must be let go of, even
// when the run ends in the middle of a gesture.
TEST(SoakGestures, EventsAreOrderedInRangeAndPressesPaired) {
  for (const long frames : {1L, 2L, 17L, 100L, 4321L, 60000L}) {
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
      SCOPED_TRACE(testing::Message() << "frames " << frames << " seed " << seed);
      // Starting at 1 makes the first comparison reject frame 0. Several events may share a frame,
      // since only a step backwards fails.
      long previous = 1;
      bool down = false;
      for (const ScriptEvent& e : soak_gestures(seed, frames)) {
        ASSERT_GE(e.frame, previous);
        ASSERT_LE(e.frame, frames);
        previous = e.frame;
        ASSERT_GE(e.x, 0);
        ASSERT_LT(e.x, 720);
        ASSERT_GE(e.y, 0);
        ASSERT_LT(e.y, 1280);
        if (e.kind == "down") {
          ASSERT_FALSE(down);
          down = true;
        } else if (e.kind == "move") {
          ASSERT_TRUE(down);
        } else if (e.kind == "up") {
          ASSERT_TRUE(down);
          down = false;
        } else {
          // A close-ad may only come between gestures, never while a press is held.
          ASSERT_EQ(e.kind, "close-ad");
          ASSERT_FALSE(down);
        }
      }
      EXPECT_FALSE(down);
    }
  }
}

TEST(SoakGestures, LongRunHasEveryKindOfGesture) {
  std::set<std::string> kinds;
  bool ad_close_tap = false;
  bool header_press = false;
  for (const ScriptEvent& e : soak_gestures(3, 20000)) {
    kinds.insert(e.kind);
    if (e.kind == "down" && e.x == 660 && e.y == 60) ad_close_tap = true;
    if (e.kind == "down" && e.y >= 14 && e.y <= 168) header_press = true;
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"close-ad", "down", "move", "up"}));
  EXPECT_TRUE(ad_close_tap);
  EXPECT_TRUE(header_press);
}

TEST(SoakGestures, FormatMatchesTheInputFile) {
  // The close-ad entry gives no coordinates, and its formatted line must show none.
  const std::vector<ScriptEvent> events = {
      {5, "down", 10, 20}, {6, "move", 11, 22}, {7, "up", 11, 22}, {9, "close-ad"}};
  EXPECT_EQ(format_script(events, 42),
            "# soak_input --seed 42: seeded random gestures\n"
            "5 down 10 20\n6 move 11 22\n7 up 11 22\n9 close-ad\n");
}

}  // namespace
}  // namespace rp
