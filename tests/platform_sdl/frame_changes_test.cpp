// The change tracking of software frames over the backdrop, on fills whose
// shapes the test decides: what a frame draws over, when it may be repainted
// in place and over which bands, and what the window is told.
#include "platform/sdl/frame_changes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/sdl/design_frame.h"

namespace rp {
namespace {

constexpr std::uint64_t kVersion = 7;

// Every call lands on its own rectangle; fills at full alpha cover; the
// fills whose width the test names clip inexactly, as a scaled sprite would.
class TestShapes final : public CallShapes {
 public:
  SDL_Rect footprint(const DrawList& /*list*/, const DrawCall& call) override {
    return SDL_Rect{static_cast<int>(call.x), static_cast<int>(call.y), static_cast<int>(call.w),
                    static_cast<int>(call.h)};
  }
  [[nodiscard]] bool clips_exactly(const DrawCall& call) const override {
    return !inexact_widths.contains(static_cast<int>(call.w));
  }
  [[nodiscard]] bool covers(const DrawCall& call) const override { return call.alpha == 1; }
  std::set<int> inexact_widths;
};

struct Fill {
  int x, y, w, h;
  double alpha = 1;
};

DrawList frame_of(const std::vector<Fill>& fills, double top = 0) {
  DrawList list;
  list.background(0);
  list.backdrop(top, kVersion);
  for (const Fill& f : fills) list.fill(f.x, f.y, f.w, f.h, 0xffffff, f.alpha);
  return list;
}

bool same(const SDL_Rect& a, const SDL_Rect& b) { return SDL_RectEquals(&a, &b) == SDL_TRUE; }

bool inside_bands(const std::vector<PixelArea>& bands, int x, int y) {
  for (const PixelArea& b : bands) {
    if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) return true;
  }
  return false;
}

bool rect_in_bands(const std::vector<PixelArea>& bands, const SDL_Rect& r) {
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) {
      if (!inside_bands(bands, x, y)) return false;
    }
  }
  return true;
}

class FrameChangesTest : public ::testing::Test {
 protected:
  // `list` measured, painted over the rows from `top` and shown.
  void show(const DrawList& list, int top = 0) {
    ASSERT_TRUE(changes.measure(list, shapes));
    changes.painted_over(top, kVersion);
    changes.shown();
    on_show = list;
  }
  FrameToDraw after_show(const DrawList& list) const { return {list, on_show, true, false}; }

  TestShapes shapes;
  FrameChanges changes;
  DrawList on_show;
};

TEST_F(FrameChangesTest, MeasuresEachCallClippedToTheFrame) {
  const DrawList list = frame_of({{10, 20, 30, 40}, {700, 1270, 50, 50}, {-100, 0, 50, 10}});
  ASSERT_TRUE(changes.measure(list, shapes));
  EXPECT_TRUE(same(changes.footprint(0), {10, 20, 30, 40}));
  EXPECT_TRUE(same(changes.footprint(1), {700, 1270, 20, 10}));
  EXPECT_TRUE(SDL_RectEmpty(&changes.footprint(2)));
  EXPECT_EQ(changes.covered(), 30u * 40 + 20 * 10);
}

struct RefusedFrame {
  const char* holds;
  DrawList list;
};

class FrameChangesRefuse : public ::testing::TestWithParam<RefusedFrame> {};

TEST_P(FrameChangesRefuse, AFrameThatIsNotPaintedOverTheBackdrop) {
  TestShapes shapes;
  FrameChanges changes;
  EXPECT_FALSE(changes.measure(GetParam().list, shapes));
}

DrawList with_second_backdrop() {
  DrawList list = frame_of({{0, 0, 10, 10}});
  list.backdrop(0, kVersion);
  return list;
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameChangesRefuse,
                         ::testing::Values(RefusedFrame{"ASecondBackdrop", with_second_backdrop()},
                                           // A quarter of the frame is 720 x 320 pixels.
                                           RefusedFrame{
                                               "MoreThanAQuarterOfTheFrame",
                                               frame_of({{0, 0, 720, 200}, {0, 600, 720, 121}})}),
                         [](const auto& info) { return std::string(info.param.holds); });

TEST_F(FrameChangesTest, RepaintsTheChangedCallsAreasOfBothFramesOnly) {
  show(frame_of({{0, 0, 720, 60}, {10, 100, 20, 20}, {300, 900, 40, 40}}));
  const DrawList next = frame_of({{0, 0, 720, 60}, {50, 130, 20, 20}, {300, 900, 40, 40}});
  ASSERT_TRUE(changes.measure(next, shapes));
  const std::vector<PixelArea>* bands =
      changes.repaint_bands(after_show(next), kVersion, 0, 0, shapes);
  ASSERT_NE(bands, nullptr);
  EXPECT_TRUE(rect_in_bands(*bands, {10, 100, 20, 20}));  // where it was
  EXPECT_TRUE(rect_in_bands(*bands, {50, 130, 20, 20}));  // where it is
  EXPECT_FALSE(inside_bands(*bands, 320, 920));           // the call alike in both
  EXPECT_FALSE(inside_bands(*bands, 5, 5));
}

struct InPlaceCase {
  const char* holds;
  bool last_on_show = true;
  int top = 0;
  std::uint64_t version = kVersion;
  std::size_t saved_pixels = 0;
  int inexact_width = 0;  // a call of that width clips inexactly
};

class FrameChangesInPlace : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(FrameChangesInPlace, DecidesWhetherAFrameIsRepaintedInPlace) {
  const InPlaceCase& c = GetParam();
  TestShapes shapes;
  FrameChanges changes;
  // The changed fill is 20 wide; one beside it, 30 wide, overlaps its band;
  // one far below, 40 wide, does not.
  const DrawList shown = frame_of({{10, 100, 20, 20}, {25, 105, 30, 10}, {0, 1000, 40, 40}});
  ASSERT_TRUE(changes.measure(shown, shapes));
  changes.painted_over(0, kVersion);
  changes.shown();
  shapes.inexact_widths = {c.inexact_width};
  const DrawList next = frame_of({{12, 100, 20, 20}, {25, 105, 30, 10}, {0, 1000, 40, 40}});
  ASSERT_TRUE(changes.measure(next, shapes));
  const FrameToDraw frame{next, shown, c.last_on_show, false};
  const bool in_place =
      changes.repaint_bands(frame, c.version, c.top, c.saved_pixels, shapes) != nullptr;
  const std::string holds = c.holds;
  EXPECT_EQ(in_place, holds.starts_with("InPlace")) << holds;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameChangesInPlace,
    ::testing::Values(InPlaceCase{"InPlaceOverTheSameRows"},
                      InPlaceCase{"InPlaceWithAnInexactCallAwayFromTheBands", true, 0, kVersion, 0,
                                  40},
                      InPlaceCase{"AfreshWhenTheLastFrameIsNotOnShow", false},
                      InPlaceCase{"AfreshWhenTheBackdropScrolled", true, 5},
                      InPlaceCase{"AfreshOverANewDrawingOfTheBackdrop", true, 0, kVersion + 1},
                      InPlaceCase{"AfreshPastHalfAFrameOfSavedPixels", true, 0, kVersion,
                                  std::size_t{kDesignWidth} * kDesignHeight / 2 + 1},
                      InPlaceCase{"AfreshWithAnInexactCallOverABand", true, 0, kVersion, 0, 30}),
    [](const auto& info) { return std::string(info.param.holds); });

TEST_F(FrameChangesTest, AfreshWhenTheCanvasHoldsNoFrameOverTheBackdrop) {
  show(frame_of({{10, 100, 20, 20}}));
  changes.painted_apart();
  changes.shown();
  const DrawList next = frame_of({{12, 100, 20, 20}});
  ASSERT_TRUE(changes.measure(next, shapes));
  EXPECT_EQ(changes.repaint_bands(after_show(next), kVersion, 0, 0, shapes), nullptr);
}

TEST_F(FrameChangesTest, TellsTheWindowWhatChangedAndWhichFullRowsStayStill) {
  // An opaque full-width bar over the changed call, a faint one after it.
  show(frame_of({{10, 100, 20, 20}, {0, 0, 720, 60}, {0, 1200, 720, 80, 0.5}}));
  const DrawList next = frame_of({{50, 100, 20, 20}, {0, 0, 720, 60}, {0, 1200, 720, 80, 0.5}});
  ASSERT_TRUE(changes.measure(next, shapes));
  changes.painted_over(0, kVersion);
  changes.note_changes(after_show(next), shapes);
  const FrameMakeup makeup = changes.makeup(kVersion);
  EXPECT_TRUE(makeup.over_backdrop);
  EXPECT_EQ(makeup.backdrop_version, kVersion);
  ASSERT_EQ(makeup.areas.size(), 3u);
  ASSERT_EQ(makeup.changed.size(), 2u);  // the moved call, in this frame and the last
  EXPECT_EQ(makeup.changed[0].x, 50);
  EXPECT_EQ(makeup.changed[1].x, 10);
  ASSERT_EQ(makeup.still.size(), 1u);  // the opaque bar; the faint one shows what lies under
  EXPECT_EQ(makeup.still[0].h, 60);
}

TEST_F(FrameChangesTest, AFrameAfterOneNotPaintedSoChangedEverywhere) {
  show(frame_of({{10, 100, 20, 20}}));
  changes.painted_apart();
  changes.shown();  // nothing of it is on show as drawn over the backdrop
  const DrawList next = frame_of({{10, 100, 20, 20}, {0, 0, 720, 60}});
  ASSERT_TRUE(changes.measure(next, shapes));
  changes.painted_over(3, kVersion);
  changes.note_changes(after_show(next), shapes);
  const FrameMakeup makeup = changes.makeup(kVersion);
  EXPECT_EQ(makeup.backdrop_top, 3);
  EXPECT_EQ(makeup.changed.size(), 2u);
  EXPECT_TRUE(makeup.still.empty());
}

}  // namespace
}  // namespace rp
