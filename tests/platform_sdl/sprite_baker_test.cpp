/*
 * Bakes sprites from SVG fixtures and captions into surfaces and inspects the resulting pixels. A
 * shared fixture owns SDL_ttf, the font locator and the font cache, and its bake() passes them to
 * bake_sprite with the fixtures directory. The tests cover size and pixel format, transparency,
 * errors for bad input, where captions land and how their edges are coloured.
 */
#include "platform/sdl/sprite_baker.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "platform/sdl/fontconfig_font_locator.h"
#include "test_support.h"

namespace rp {
namespace {

using test::bounds_unlike;
using test::channel;
using test::pixel;

class SpriteBakerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ttf_.ok) << TTF_GetError(); }

  // Stays ahead of fonts_: members are destroyed in reverse order, so the cache goes before
  // TTF_Quit runs. Fonts closed after TTF_Quit would be used after their library has shut down.
  test::TtfScope ttf_;

  SurfacePtr bake(const SpriteInfo& info, std::string* error) {
    return bake_sprite(info, test::fixtures_dir(), fonts_, error);
  }

  // Declared before fonts_, whose initialiser uses it.
  FontconfigFontLocator locator_;
  FontCache fonts_{test::test_fonts(), locator_};
};

TEST_F(SpriteBakerTest, RasterisesAtTheSpriteSize) {
  std::string error;
  // The shapes differ in proportion on purpose: the surface must take exactly the requested width
  // and height, with the box still covering its centre.
  for (const auto& [w, h] : {std::pair{100, 50}, std::pair{120, 104}, std::pair{300, 20}}) {
    SurfacePtr s = bake(test::sprite("box", "images/red_box.svg", w, h), &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->w, w);
    EXPECT_EQ(s->h, h);
    EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(pixel(*s, w / 2, h / 2), 0xffff0000u) << w << "x" << h;
  }
}

TEST_F(SpriteBakerTest, KeepsTransparency) {
  std::string error;
  SurfacePtr s = bake(test::sprite("half", "images/half_clear.svg", 200, 60), &error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(pixel(*s, 50, 30), 0xff0000ffu);
  // Only the alpha is compared, since the colour of a fully clear pixel is invisible. At 200 wide,
  // x = 50 lies in the opaque blue half and x = 150 in the clear one.
  EXPECT_EQ(pixel(*s, 150, 30) >> 24, 0u);
}

struct BadSprite {
  const char* what;
  SpriteInfo info;
  // Text the error must contain, so that the message names the offending file, sprite, font or
  // alignment.
  const char* error_mentions;
};

void PrintTo(const BadSprite& c, std::ostream* os) { *os << c.what; }

// Joins the fixture with a parameter; TestWithParam would bring in a second ::testing::Test base.
class BadSprites : public SpriteBakerTest, public ::testing::WithParamInterface<BadSprite> {};

TEST_P(BadSprites, GiveAnErrorNotASurface) {
  std::string error;
  EXPECT_FALSE(bake(GetParam().info, &error)) << GetParam().what;
  EXPECT_NE(error.find(GetParam().error_mentions), std::string::npos) << error;
}

// The image and size are valid ones, so a failure can only come from the caption's font or
// alignment.
SpriteInfo with_caption(std::string font, std::string align) {
  SpriteInfo info = test::sprite("captioned", "images/red_box.svg", 100, 50);
  SpriteCaption c;
  c.text = "GO";
  c.font = std::move(font);
  c.align = std::move(align);
  info.captions.push_back(c);
  return info;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSprites,
    ::testing::Values(
        BadSprite{"missing file", test::sprite("gone", "images/nowhere.svg", 10, 10),
                  "images/nowhere.svg"},
        BadSprite{"not an SVG", test::sprite("junk", "images/broken.svg", 10, 10),
                  "images/broken.svg"},
        BadSprite{"zero size", test::sprite("flat", "images/red_box.svg", 10, 0), "flat"},
        BadSprite{"unknown caption font", with_caption("nonexistent", "center"), "nonexistent"},
        BadSprite{"unknown caption align", with_caption("ui", "middle"), "middle"}));

struct CaptionCase {
  const char* align;
  double x;
  int min_left, max_right;  // where the caption's pixels must lie
};

void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.align; }

class CaptionAlignment : public SpriteBakerTest,
                         public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(CaptionAlignment, PutsTheWordsByTheAnchor) {
  const CaptionCase& c = GetParam();
  SpriteInfo info = test::sprite("words", "", 400, 60);
  SpriteCaption caption;
  caption.text = "TEMPO";
  caption.font = "ui";
  caption.colour = 0xffffff;
  caption.x = c.x;
  caption.y = 10;
  caption.align = c.align;
  info.captions.push_back(caption);
  std::string error;
  SurfacePtr s = bake(info, &error);
  ASSERT_TRUE(s) << error;
  // Starts inside out, with left and top past the far edges and right and bottom at -1, so the
  // first marked pixel sets all four sides. If nothing is marked, right stays below left and the
  // box counts as empty.
  test::Box box{s->w, s->h, -1, -1};
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      if ((pixel(*s, x, y) >> 24) == 0) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  ASSERT_FALSE(box.empty()) << c.align;
  EXPECT_GE(box.left, c.min_left) << c.align;
  EXPECT_LE(box.right, c.max_right) << c.align;
  // The caption's y is the top of its text, so no mark may lie above row 10.
  EXPECT_GE(box.top, 10) << c.align;
  EXPECT_GT(box.width(), 60) << c.align;  // "TEMPO" at 26 px is well over 60 wide
}

// The anchor is the left edge, right edge or middle of the words. For "center" at 200 the limits
// are 90 pixels either way, 110 to 290; 399 is the last column of the 400-pixel sprite.
INSTANTIATE_TEST_SUITE_P(Cases, CaptionAlignment,
                         ::testing::Values(CaptionCase{"left", 50, 50, 399},
                                           CaptionCase{"right", 350, 0, 350},
                                           CaptionCase{"center", 200, 110, 290}));

TEST_F(SpriteBakerTest, CaptionOnClearPixelsKeepsItsColour) {
  SpriteInfo info = test::sprite("words", "", 200, 60);
  SpriteCaption caption;
  caption.text = "O";
  caption.font = "ui";
  caption.colour = 0x20c040;
  caption.x = 100;
  caption.y = 5;
  info.captions.push_back(caption);
  std::string error;
  SurfacePtr s = bake(info, &error);
  ASSERT_TRUE(s) << error;
  // Counts edge pixels so that the colour checks cannot pass on fully opaque pixels alone.
  int partly_covered = 0;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      const std::uint32_t p = pixel(*s, x, y);
      const int a = channel(p, 24);
      // Clear pixels show no colour, so theirs is not checked.
      if (a == 0) continue;
      if (a < 255) ++partly_covered;
      // Straight alpha: edge pixels keep the full colour, only less opaque.
      EXPECT_NEAR(channel(p, 16), 0x20, 1);
      EXPECT_NEAR(channel(p, 8), 0xc0, 1);
      EXPECT_NEAR(channel(p, 0), 0x40, 1);
    }
  }
  EXPECT_GT(partly_covered, 0);  // antialiased edges exist
}

}  // namespace
}  // namespace rp
