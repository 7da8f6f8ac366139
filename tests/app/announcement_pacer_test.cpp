/*
 * Plays scripted frames into an AnnouncementPacer and compares what it says, and when, with the
 * expected list. A case is a row of frames, which run() turns into the texts said, so a new rule
 * needs only a new row.
 */
#include "app/announcement_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace rp {
namespace {

// Frames of texts, each with whether it is still settling; what is said and
// in which frame.
struct Step {
  long frame;
  const char* text;
  bool settling;
  // Tells one loop from the next when their texts are the same; cases that are not about loops
  // leave it at 0.
  long loop = 0;
};
struct Said {
  long frame;
  std::string text;
  bool operator==(const Said&) const = default;
};

// Each call makes its own pacer with a gap of 30, so no case hears the history of another.
std::vector<Said> run(const std::vector<Step>& steps) {
  AnnouncementPacer pacer(30);
  std::vector<Said> said;
  for (const Step& step : steps) {
    // An empty result means silence in that frame and leaves no entry.
    if (auto text = pacer.next(step.frame, step.text, step.loop, step.settling)) {
      said.push_back({step.frame, *text});
    }
  }
  return said;
}

TEST(AnnouncementPacer, SaysEachSettledChangeOnce) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<Said> said;
  };
  // The frame numbers show which rule holds a text back. After frame 1 the gap ends at frame 31,
  // where "C." is said. The drag's frames 40 to 76 are past the gap, so settling alone keeps them
  // silent. In the last case frame 60 is past it too, and silent because neither text nor loop has
  // changed.
  const Case cases[] = {
      {"the first text at once, then nothing while it stays",
       {{1, "Iraqi.", false}, {2, "Iraqi.", false}, {90, "Iraqi.", false}},
       {{1, "Iraqi."}}},
      {"a drag's texts are held back; its last one is said when the finger lifts",
       {{1, "A.", false},
        {40, "A. 120 BPM.", true},
        {41, "A. 121 BPM.", true},
        {76, "A. 130 BPM.", true},
        {77, "A. 131 BPM.", false}},
       {{1, "A."}, {77, "A. 131 BPM."}}},
      {"changes closer than the gap wait for it, and only the latest is said",
       {{1, "A.", false}, {10, "B.", false}, {20, "C.", false}, {31, "C.", false}},
       {{1, "A."}, {31, "C."}}},
      {"a text back to what was said is not said again",
       {{1, "A.", false}, {5, "B.", false}, {40, "A.", false}},
       {{1, "A."}}},
      {"a loop waiting for its recording is said once it sounds",
       {{1, "A.", false},
        {100, "A.", true},
        {107, "A.", true},
        {108, "A. Playing Maqsum.", false, 1}},
       {{1, "A."}, {108, "A. Playing Maqsum."}}},
      {"a new loop in the same words as the last is said again; the same loop is not",
       {{1, "A. Playing Maqsum.", false, 1},
        {60, "A. Playing Maqsum.", false, 1},
        {90, "A. Playing Maqsum.", false, 2}},
       {{1, "A. Playing Maqsum."}, {90, "A. Playing Maqsum."}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.steps), c.said) << c.name;
  }
}

}  // namespace
}  // namespace rp
