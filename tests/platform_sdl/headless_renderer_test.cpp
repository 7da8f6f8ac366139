/*
 * Draws small scenes with a renderer that needs no window and checks the pixels read back from it.
 * The fixture fills a sprite table and makes the renderer from it; a test then draws between
 * begin_frame and end_frame, reads the frame and mostly looks at the box of pixels that differ
 * from the background. A draw that cannot be done does not stop the frame: it leaves the pixels
 * alone and its reason is found in last_error.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/sdl/sdl_renderer.h"
#include "test_support.h"

namespace rp {
namespace {

using test::bounds_unlike;
using test::channel;
using test::pixel;

constexpr const char* kArabic = "التطبيق قيد التحديث, حاول في وقت اخر";

// Holds the sprite table and the ids that add() returned, which are what draw_sprite takes. The -1
// before that is an id that draws nothing.
struct Scene {
  SpriteTable sprites;
  int red = -1;
  int half = -1;
  int invisible = -1;

  Scene() {
    red = sprites.add(test::sprite("red_box", "images/red_box.svg", 100, 50));
    half = sprites.add(test::sprite("half", "images/half_clear.svg", 200, 60));
    // A sprite without an image file. Making the renderer must accept it, and drawing it must show
    // nothing.
    invisible = sprites.add(test::sprite("hit_area", "", 80, 80));
  }
};

std::unique_ptr<SdlRenderer> headless(const SpriteTable& sprites, std::string* error) {
  RendererOptions options;
  options.data_dir = test::fixtures_dir();
  return make_headless_renderer(sprites, test::test_fonts(), std::move(options), error);
}

class HeadlessRenderer : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    renderer_ = headless(scene_.sprites, &error);
    ASSERT_TRUE(renderer_) << error;
  }

  // A helper that returns a value cannot use ASSERT, so a failed read is only noted here with the
  // renderer's message. Callers must check the result before they use it.
  SurfacePtr frame() {
    SurfacePtr f = renderer_->read_frame();
    EXPECT_TRUE(f) << renderer_->last_error();
    return f;
  }

  // Declared before the renderer, so it is built first and destroyed last: the renderer is made
  // from this sprite table and never outlives it.
  Scene scene_;
  std::unique_ptr<SdlRenderer> renderer_;
};

TEST_F(HeadlessRenderer, ClearsToTheBackground) {
  renderer_->begin_frame(0x123456);
  renderer_->end_frame();
  SurfacePtr f = frame();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->w, kDesignWidth);
  EXPECT_EQ(f->h, kDesignHeight);
  EXPECT_TRUE(bounds_unlike(*f, 0x123456).empty());
}

// The box counts its last pixels in: a sprite 100 wide at x 200 ends at 299, not 300.
struct PlacementCase {
  const char* what;
  double x, y, w, h, alpha;
  int left, top, right, bottom;  // expected inclusive box of changed pixels
  int red;                       // expected red channel inside
};

// gtest finds this function by argument lookup and prints the case by name instead of dumping its
// bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.what; }

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SpritePlacement : public HeadlessRenderer,
                        public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(SpritePlacement, LandsWhereAndHowAsked) {
  const PlacementCase& c = GetParam();
  renderer_->begin_frame(0x000000);
  renderer_->draw_sprite(scene_.red, c.x, c.y, c.w, c.h, c.alpha);
  renderer_->end_frame();
  SurfacePtr f = frame();
  ASSERT_TRUE(f);
  const test::Box box = bounds_unlike(*f, 0x000000);
  ASSERT_FALSE(box.empty()) << c.what;
  EXPECT_EQ(box.left, c.left) << c.what;
  EXPECT_EQ(box.top, c.top) << c.what;
  EXPECT_EQ(box.right, c.right) << c.what;
  EXPECT_EQ(box.bottom, c.bottom) << c.what;
  // The middle of the box stays clear of the edges. The red channel gets a tolerance of 2 because
  // blending rounds.
  const std::uint32_t inside = pixel(*f, (c.left + c.right) / 2, (c.top + c.bottom) / 2);
  EXPECT_NEAR(channel(inside, 16), c.red, 2) << c.what;
  EXPECT_EQ(channel(inside, 8), 0) << c.what;
  EXPECT_EQ(channel(inside, 0), 0) << c.what;
}

// Half alpha gives 0.5 * 255 = 127.5, so about 128. The position 200.4, 299.6 rounds to 200, 300.
// The last sprite spans x -50 to 49 and y 1260 to 1309, of which 0 to 49 and 1260 to 1279 lie on
// the 720 by 1280 frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpritePlacement,
    ::testing::Values(PlacementCase{"own size", 200, 300, 100, 50, 1, 200, 300, 299, 349, 255},
                      PlacementCase{"stretched", 10, 20, 300, 100, 1, 10, 20, 309, 119, 255},
                      PlacementCase{"half alpha", 200, 300, 100, 50, 0.5, 200, 300, 299, 349, 128},
                      PlacementCase{"fractional position rounds", 200.4, 299.6, 100, 50, 1, 200,
                                    300, 299, 349, 255},
                      PlacementCase{"partly off the frame", -50, 1260, 100, 50, 1, 0, 1260, 49,
                                    1279, 255}));

TEST_F(HeadlessRenderer, NothingShowsForZeroAlphaInvisibleOrUnknownSprites) {
  renderer_->begin_frame(0x000000);
  renderer_->draw_sprite(scene_.red, 0, 0, 100, 50, 0);
  renderer_->draw_sprite(scene_.invisible, 0, 0, 80, 80, 1);
  // An id beyond the table is reported by its number. The message is read only after the frame, so
  // the -1 that follows must not replace it.
  renderer_->draw_sprite(99, 0, 0, 80, 80, 1);
  renderer_->draw_sprite(-1, 0, 0, 80, 80, 1);
  renderer_->end_frame();
  SurfacePtr f = frame();
  ASSERT_TRUE(f);
  EXPECT_TRUE(bounds_unlike(*f, 0x000000).empty());
  EXPECT_NE(renderer_->last_error().find("99"), std::string::npos) << renderer_->last_error();
}

TEST_F(HeadlessRenderer, TransparentSpritePartsShowTheBackground) {
  renderer_->begin_frame(0x00ff00);
  renderer_->draw_sprite(scene_.half, 0, 0, 200, 60, 1);
  renderer_->end_frame();
  SurfacePtr f = frame();
  ASSERT_TRUE(f);
  // The left half of this sprite is solid blue and the right half clear. The mask drops the alpha
  // byte, so only colours are compared.
  EXPECT_EQ(pixel(*f, 50, 30) & 0xffffff, 0x0000ffu);
  EXPECT_EQ(pixel(*f, 150, 30) & 0xffffff, 0x00ff00u);
}

TEST_F(HeadlessRenderer, FillRectBlendsAtItsAlpha) {
  renderer_->begin_frame(0xffffff);
  renderer_->fill_rect(100, 100, 50, 20, 0x000000, 1);
  renderer_->fill_rect(300, 100, 50, 20, 0x000000, 0.5);
  renderer_->end_frame();
  SurfacePtr f = frame();
  ASSERT_TRUE(f);
  EXPECT_EQ(pixel(*f, 120, 110) & 0xffffff, 0u);
  // The rectangle covers x 100 to 149. Looking at 99 and 150 catches one that is a single pixel
  // too wide on either side.
  EXPECT_EQ(pixel(*f, 99, 110) & 0xffffff, 0xffffffu);
  EXPECT_EQ(pixel(*f, 150, 110) & 0xffffff, 0xffffffu);
  EXPECT_NEAR(channel(pixel(*f, 320, 110), 16), 127, 2);
}

struct AlignCase {
  HAlign align;
  const char* what;
};

void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.what; }

class TextAlignment : public HeadlessRenderer, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, PlacesTextByItsAnchor) {
  const AlignCase& c = GetParam();
  TextStyle style;
  style.font = "ui";
  style.colour = 0xffffff;
  style.align = c.align;
  int w = 0;
  int h = 0;
  ASSERT_TRUE(renderer_->measure_text("WWW", style, &w, &h));
  // The text must be much wider than the slack below, or the three alignments could not be told
  // apart. At a width of 40, for example, the text would start at 360, 340 or 320.
  ASSERT_GT(w, 40);
  renderer_->begin_frame(0x000000);
  renderer_->draw_text("WWW", 360, 500, style);
  renderer_->end_frame();
  SurfacePtr f = frame();
  ASSERT_TRUE(f);
  const test::Box box = bounds_unlike(*f, 0x000000);
  ASSERT_FALSE(box.empty()) << c.what;
  // The y given to draw_text is the top of the line, not its baseline: the glyphs lie at or below
  // 500 and within the measured height.
  EXPECT_GE(box.top, 500) << c.what;
  EXPECT_LT(box.bottom, 500 + h) << c.what;
  const int slack = 4;  // side bearings of the glyphs
  switch (c.align) {
    case HAlign::kLeft:
      EXPECT_GE(box.left, 360) << c.what;
      EXPECT_LE(box.left, 360 + slack) << c.what;
      break;
    case HAlign::kRight:
      EXPECT_LE(box.right, 360) << c.what;
      EXPECT_GE(box.right, 360 - slack) << c.what;
      break;
    case HAlign::kCenter:
      EXPECT_NEAR((box.left + box.right) / 2.0, 360, slack) << c.what;
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextAlignment,
                         ::testing::Values(AlignCase{HAlign::kLeft, "left"},
                                           AlignCase{HAlign::kCenter, "center"},
                                           AlignCase{HAlign::kRight, "right"}));

TEST_F(HeadlessRenderer, TextSizeZeroUsesTheStyleSize) {
  TextStyle own{"ui", 0xffffff, HAlign::kLeft, 0};
  // 26 is the size the "ui" style has of its own, so it must measure the same as size 0. If the
  // test style changes, this number must follow.
  TextStyle explicit_size{"ui", 0xffffff, HAlign::kLeft, 26};
  TextStyle bigger{"ui", 0xffffff, HAlign::kLeft, 52};
  int w1, h1, w2, h2, w3, h3;
  ASSERT_TRUE(renderer_->measure_text("12", own, &w1, &h1));
  ASSERT_TRUE(renderer_->measure_text("12", explicit_size, &w2, &h2));
  ASSERT_TRUE(renderer_->measure_text("12", bigger, &w3, &h3));
  EXPECT_EQ(w1, w2);
  EXPECT_EQ(h1, h2);
  // Twice the size should be about twice the width. Asking only for more than one and a half times
  // leaves room for glyph widths rounded to whole pixels.
  EXPECT_GT(w3, w1 * 3 / 2);
}

TEST_F(HeadlessRenderer, ArabicTextIsShapedAndDrawn) {
  TextStyle style{"message", 0xffffff, HAlign::kCenter, 0};
  renderer_->begin_frame(0x000000);
  renderer_->draw_text(kArabic, 360, 600, style);
  renderer_->end_frame();
  SurfacePtr f = frame();
  ASSERT_TRUE(f);
  EXPECT_TRUE(renderer_->last_error().empty()) << renderer_->last_error();
  const test::Box box = bounds_unlike(*f, 0x000000);
  ASSERT_FALSE(box.empty());
  EXPECT_GT(box.width(), 200);
  EXPECT_NEAR((box.left + box.right) / 2.0, 360, 6);
}

TEST_F(HeadlessRenderer, UnknownFontStyleIsReportedNotDrawn) {
  renderer_->begin_frame(0x000000);
  renderer_->draw_text("hello", 10, 10, TextStyle{"nonexistent", 0xffffff, HAlign::kLeft, 0});
  renderer_->end_frame();
  SurfacePtr f = frame();
  ASSERT_TRUE(f);
  EXPECT_TRUE(bounds_unlike(*f, 0x000000).empty());
  EXPECT_NE(renderer_->last_error().find("nonexistent"), std::string::npos);
}

// Meant to bring out small differences: fractional positions, sizes that change with each step,
// overlapping sprites, and alphas from 0.1 up to 0.03 * 29 + 0.1 = 0.97. Much of it depends on
// rounding and on the order of blending.
void draw_busy_scene(SdlRenderer& r, const Scene& s) {
  r.begin_frame(0x202020);
  for (int i = 0; i < 30; ++i) {
    r.draw_sprite(s.red, 10.5 + 20 * i, 7.25 * i, 100 + i, 50 - i, 0.03 * i + 0.1);
    r.draw_sprite(s.half, 700 - 23 * i, 1000 - 11 * i, 200, 60, 0.9);
  }
  r.fill_rect(50, 50, 500, 300, 0x336699, 0.4);
  r.draw_text("123", 360, 900, TextStyle{"ui", 0, HAlign::kCenter, 0});
  r.draw_text(kArabic, 700, 1100, TextStyle{"message", 0xffff00, HAlign::kRight, 0});
  r.end_frame();
}

TEST_F(HeadlessRenderer, SameDrawingGivesTheSamePixels) {
  std::string error;
  std::unique_ptr<SdlRenderer> other = headless(scene_.sprites, &error);
  ASSERT_TRUE(other) << error;
  // This renderer draws the scene twice and the other one once, so a repeated drawing is compared
  // with a first one. Anything left over from the earlier frame would show as a difference.
  draw_busy_scene(*renderer_, scene_);
  draw_busy_scene(*renderer_, scene_);  // second time from the text cache
  draw_busy_scene(*other, scene_);
  SurfacePtr a = renderer_->read_frame();
  SurfacePtr b = other->read_frame();
  ASSERT_TRUE(a && b);
  // With equal row lengths in bytes, one memcmp can compare the two buffers whole.
  ASSERT_EQ(a->pitch, b->pitch);
  EXPECT_EQ(std::memcmp(a->pixels, b->pixels, static_cast<std::size_t>(a->pitch) * a->h), 0);
}

TEST_F(HeadlessRenderer, SavePngWritesTheDesignFrame) {
  renderer_->begin_frame(0x000000);
  renderer_->draw_sprite(scene_.red, 200, 300, 100, 50, 1);
  renderer_->end_frame();
  const std::string path =
      (std::filesystem::temp_directory_path() / "rp_platform_sdl_save_test.png").string();
  ASSERT_TRUE(renderer_->save_png(path)) << renderer_->last_error();
  SurfacePtr loaded(IMG_Load(path.c_str()));
  ASSERT_TRUE(loaded) << IMG_GetError();
  EXPECT_EQ(loaded->w, kDesignWidth);
  EXPECT_EQ(loaded->h, kDesignHeight);
  // The loader picks a pixel format to suit the file, so the picture is converted before its
  // pixels are read as 32-bit ARGB.
  SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  ASSERT_TRUE(argb);
  EXPECT_EQ(pixel(*argb, 250, 325), 0xffff0000u);
  // One pixel left of the sprite: the background must be saved as opaque black, not as
  // transparent.
  EXPECT_EQ(pixel(*argb, 199, 325), 0xff000000u);
  std::remove(path.c_str());
}

TEST_F(HeadlessRenderer, SavePngToAnUnwritablePathFails) {
  renderer_->begin_frame(0);
  renderer_->end_frame();
  // A frame has been drawn, so the missing folder is what makes the saving fail, and it must fail
  // with a message.
  EXPECT_FALSE(renderer_->save_png("/no/such/folder/frame.png"));
  EXPECT_FALSE(renderer_->last_error().empty());
}

TEST(HeadlessRendererFactory, MissingSpriteFileIsAnError) {
  SpriteTable sprites;
  sprites.add(test::sprite("fine", "images/red_box.svg", 10, 10));
  sprites.add(test::sprite("lost", "images/lost.svg", 10, 10));
  std::string error;
  // The first sprite loads, but a single missing file is enough to get no renderer at all. The
  // failure shows when the renderer is made, not when the sprite is first drawn.
  EXPECT_FALSE(headless(sprites, &error));
  EXPECT_NE(error.find("lost"), std::string::npos) << error;
}

}  // namespace
}  // namespace rp
