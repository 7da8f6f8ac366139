/*
 * Checks the mapping from window pixels back to the 720 by 1280 design frame. fit_design_frame
 * chooses a scale and offsets for a window size, and to_design uses them to convert a point.
 */
#include "platform/sdl/design_frame.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

struct MappingCase {
  const char* what;
  int window_w, window_h;
  double wx, wy;
  double design_x, design_y;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MappingCase; failures then show the case's name.
void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.what; }

class DesignFrameMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(DesignFrameMapping, WindowPixelToDesignPixel) {
  const MappingCase& c = GetParam();
  const DesignPoint p = to_design(fit_design_frame(c.window_w, c.window_h), c.wx, c.wy);
  EXPECT_NEAR(p.x, c.design_x, 1e-9) << c.what;
  EXPECT_NEAR(p.y, c.design_y, 1e-9) << c.what;
}

// Points on the bars are not clamped: in the 1000 by 800 window, x 0 gives (0 - 275) / 0.625 =
// -440.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesignFrameMapping,
    ::testing::Values(MappingCase{"same size", 720, 1280, 100, 200, 100, 200},
                      MappingCase{"exact shrink, centre", 450, 800, 225, 400, 360, 640},
                      MappingCase{"exact shrink, corner", 450, 800, 450, 800, 720, 1280},
                      // 1000x800: height limits, scale 0.625, frame 450 wide from x 275.
                      MappingCase{"pillarbox, left edge", 1000, 800, 275, 0, 0, 0},
                      MappingCase{"pillarbox, on the bar", 1000, 800, 0, 400, -440, 640},
                      // 720x2000: width limits, scale 1, frame 1280 high from y 360.
                      MappingCase{"letterbox, top edge", 720, 2000, 360, 360, 360, 0},
                      MappingCase{"letterbox, bottom edge", 720, 2000, 0, 1640, 0, 1280},
                      MappingCase{"double size", 1440, 2560, 1440, 1280, 720, 640}));

// A 0 by 0 window would fit at scale 0, and mapping back would divide by it; the expected result
// is the point unchanged.
TEST(DesignFrame, EmptyOutputGivesIdentity) {
  const Letterbox box = fit_design_frame(0, 0);
  const DesignPoint p = to_design(box, 12, 34);
  EXPECT_EQ(p.x, 12);
  EXPECT_EQ(p.y, 34);
}

}  // namespace
}  // namespace rp
