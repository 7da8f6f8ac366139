/*
 * Checks which control of the screen a media button stands for: play gives the last pad, or
 * nothing if there was none, while pause and stop give the stop button.
 */
#include "app/media_controls.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

TEST(MediaControls, EachButtonIsAControlOfTheScreen) {
  struct Case {
    const char* name;
    MediaAction action;
    std::string last_pad;
    std::optional<std::string> control;
  };
  // Stop is tried with and without a last pad, to show that its answer does not depend on one.
  const Case cases[] = {
      {"play: the pad that started a loop last", MediaAction::kPlay, "sngs_4", "sngs_4"},
      {"play before any pad played: nothing", MediaAction::kPlay, "", std::nullopt},
      {"pause: the stop button", MediaAction::kPause, "sngs_4", "stoop"},
      {"stop: the stop button", MediaAction::kStop, "sngs_4", "stoop"},
      {"stop before any pad played: the stop button", MediaAction::kStop, "", "stoop"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(control_for(c.action, c.last_pad), c.control) << c.name;
  }
}

}  // namespace
}  // namespace rp
