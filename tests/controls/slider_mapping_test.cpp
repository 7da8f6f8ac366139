#include "controls/slider_mapping.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

struct MappingCase {
  double x;
  double horz1;
  double pers;
  double music;
};

// The values the knobs reach at points of their travel; a tempo position is
// one division, so it is the nearest double to its fraction exactly.
TEST(SliderMapping, PositionsGiveTheirValues) {
  const MappingCase cases[] = {
      {170, 0.2, 0.88, 0.025},
      {350, 0.5, 1.0, 0.475},
      {360, 31.0 / 60, 151.0 / 150, 0.5},
      {550, 5.0 / 6, 17.0 / 15, 0.975},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(tempo_position(c.x), c.horz1);
    EXPECT_NEAR(tempo_factor(tempo_position(c.x)), c.pers, 1e-15);
    EXPECT_NEAR(volume_gain(c.x), c.music, 1e-15);
  }
  EXPECT_EQ(tempo_factor(tempo_position(350)), 1.0);
  EXPECT_EQ(volume_gain(360), 0.5);
}

}  // namespace
}  // namespace rp
