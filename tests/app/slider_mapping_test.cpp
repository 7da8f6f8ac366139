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

// Exact to the last bit: the expected values are the same expressions, in
// the same order of operations, as written for the knobs.
TEST(SliderMapping, PositionsGiveTheirValuesExactly) {
  const MappingCase cases[] = {
      {170, 0.2, 0.88, 0.025},
      {350, 0.5, 1.0, 0.475},
      {360, 31.0 / 60, 151.0 / 150, 0.5},
      {550, 5.0 / 6, 17.0 / 15, 0.975},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    const double horz1 = tempo_position(c.x);
    EXPECT_EQ(horz1, (c.x - 50) / 600);
    EXPECT_EQ(tempo_factor(horz1), (horz1 + 2) / 2.5);
    EXPECT_EQ(volume_gain(c.x), c.x / 400 - 0.4);
    // And they are the values the sliders are meant to reach.
    EXPECT_NEAR(horz1, c.horz1, 1e-15);
    EXPECT_NEAR(tempo_factor(horz1), c.pers, 1e-15);
    EXPECT_NEAR(volume_gain(c.x), c.music, 1e-15);
  }
  EXPECT_EQ(tempo_factor(tempo_position(350)), 1.0);
  EXPECT_EQ(volume_gain(360), 0.5);
}

}  // namespace
}  // namespace rp
