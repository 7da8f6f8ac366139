#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/sdl/sdl_renderer.h"
#include "test_support.h"

namespace rp {
namespace {

// The frame every case starts from; a case changes one thing of it.
struct Scene {
  double sprite_x = 200;
  const char* words = "42";
  bool invisible_calls = false;  // calls that leave no mark, added
  bool over_background = true;   // anything over the background at all
};

using Change = std::function<void(Scene&)>;

void draw(SdlRenderer& r, int sprite, const Change& change = nullptr) {
  Scene s;
  if (change) change(s);
  const TextStyle ui{"ui", 0xffffff, HAlign::kCenter, 0};
  r.begin_frame(0x101010);
  if (s.over_background) {
    r.draw_sprite(sprite, s.sprite_x, 300, 100, 50, 0.75);
    if (s.invisible_calls) r.draw_sprite(sprite, 0, 0, 100, 50, 0);
    r.fill_rect(0, 0, 720, 10, 0xffffff, 1);
    if (s.invisible_calls) r.fill_rect(5, 5, 0, 10, 0xffffff, 1);
    r.draw_text(s.words, 360, 600, ui);
    if (s.invisible_calls) r.draw_text("", 0, 0, ui);
  }
  r.end_frame();
}

void scene(SdlRenderer& r, int sprite) { draw(r, sprite); }

std::vector<unsigned char> pixels_of(SdlRenderer& r) {
  SurfacePtr shot = r.read_frame();
  if (!shot) return {};
  const auto* bytes = static_cast<const unsigned char*>(shot->pixels);
  return {bytes, bytes + static_cast<std::size_t>(shot->pitch) * shot->h};
}

struct SecondFrame {
  const char* name;
  Change change;
  bool drawn;
};

// What a second frame after `scene` does: drawn when its picture differs,
// kept when it would be the same.
class SecondFrameAfterScene : public ::testing::TestWithParam<SecondFrame> {
 protected:
  void SetUp() override {
    red_ = sprites_.add(test::sprite("red_box", "images/red_box.svg", 100, 50));
    RendererOptions options;
    options.data_dir = test::fixtures_dir();
    std::string error;
    renderer_ = make_headless_renderer(sprites_, test::test_fonts(), std::move(options), &error);
    ASSERT_TRUE(renderer_) << error;
  }

  SpriteTable sprites_;
  int red_ = -1;
  std::unique_ptr<SdlRenderer> renderer_;
};

TEST_P(SecondFrameAfterScene, IsDrawnOnlyWhenItsPictureDiffers) {
  scene(*renderer_, red_);
  draw(*renderer_, red_, GetParam().change);
  EXPECT_EQ(renderer_->frames_drawn(), GetParam().drawn ? 2 : 1);
  EXPECT_EQ(renderer_->frames_kept(), GetParam().drawn ? 0 : 1);
  EXPECT_TRUE(renderer_->last_error().empty()) << renderer_->last_error();
}

INSTANTIATE_TEST_SUITE_P(
    Frames, SecondFrameAfterScene,
    ::testing::Values(
        SecondFrame{"TheSame", nullptr, false},
        SecondFrame{"TheSamePlusInvisibleCalls", [](Scene& s) { s.invisible_calls = true; }, false},
        SecondFrame{"SpriteMoved", [](Scene& s) { s.sprite_x = 201; }, true},
        SecondFrame{"OtherWords", [](Scene& s) { s.words = "43"; }, true},
        SecondFrame{"NothingButTheBackground", [](Scene& s) { s.over_background = false; }, true}),
    [](const ::testing::TestParamInfo<SecondFrame>& info) { return std::string(info.param.name); });

class Backdrops : public SecondFrameAfterScene {};

TEST_F(Backdrops, ABackdropDrawnAnewRedrawsTheFrameEvenWithTheSameCalls) {
  const auto frame = [this](bool new_backdrop, int x) {
    renderer_->begin_frame(0x101010);
    if (new_backdrop) {
      ASSERT_TRUE(renderer_->begin_backdrop(2000, 0x202020));
      renderer_->draw_sprite(red_, x, 1500, 100, 50, 1);
      renderer_->end_backdrop();
    }
    renderer_->draw_backdrop(1000);
    renderer_->end_frame();
  };
  frame(true, 10);
  frame(false, 10);
  EXPECT_EQ(renderer_->frames_kept(), 1);
  const auto before = pixels_of(*renderer_);
  frame(true, 300);  // the frame's own calls are the same, its backdrop is not
  EXPECT_EQ(renderer_->frames_drawn(), 2);
  EXPECT_NE(pixels_of(*renderer_), before);
}

TEST_F(Backdrops, AKeptFrameReadsBackAsTheFrameDrawnBeforeIt) {
  scene(*renderer_, red_);
  const auto drawn = pixels_of(*renderer_);
  scene(*renderer_, red_);
  ASSERT_EQ(renderer_->frames_kept(), 1);
  EXPECT_EQ(pixels_of(*renderer_), drawn);
}

// Frames over the same backdrop rows that change only a few calls are drawn
// in place, over what the last frame left: each must look exactly like the
// same frame drawn by a renderer that never drew anything else.
TEST_F(Backdrops, AFrameDrawnInPlaceLooksLikeTheSameFrameDrawnAfresh) {
  struct Look {
    double x;
    const char* words;
    double bar_alpha;
  };
  const auto frame = [this](SdlRenderer& r, bool backdrop, const Look& look) {
    if (backdrop) {
      ASSERT_TRUE(r.begin_backdrop(2000, 0x202020));
      for (int y = 0; y < 2000; y += 70) r.draw_sprite(red_, (y * 3) % 600, y, 100, 50, 1);
      r.end_backdrop();
    }
    r.begin_frame(0x101010);
    r.draw_backdrop(500);
    // A wide translucent panel under the items that change: drawn again only
    // where they are, it must not be blended twice. (Everything together
    // covers under a quarter of the frame, so the frame is drawn over the
    // backdrop's rows.)
    r.fill_rect(0, 280, 720, 150, 0x80a0ff, 0.5);
    r.draw_sprite(red_, look.x, 300, 100, 50, 0.75);
    r.draw_text(look.words, 360, 320, TextStyle{"ui", 0xffffff, HAlign::kCenter, 0});
    r.fill_rect(40, 600, 640, 100, 0xffcc00, look.bar_alpha);
    r.draw_sprite(red_, 300, 610, 200, 80, 0.6);  // scaled: not drawn clipped
    r.end_frame();
  };
  const Look looks[] = {{200, "42", 0.3}, {260, "42", 0.3}, {260, "43", 0.3},
                        {250, "43", 0.3}, {250, "43", 0.8}, {200, "42", 0.3}};
  bool first = true;
  for (const Look& look : looks) {
    frame(*renderer_, first, look);
    first = false;
    RendererOptions options;
    options.data_dir = test::fixtures_dir();
    std::string error;
    std::unique_ptr<SdlRenderer> fresh =
        make_headless_renderer(sprites_, test::test_fonts(), std::move(options), &error);
    ASSERT_TRUE(fresh) << error;
    frame(*fresh, true, look);
    EXPECT_EQ(pixels_of(*renderer_), pixels_of(*fresh))
        << "x " << look.x << ", words " << look.words << ", bar " << look.bar_alpha;
  }
  EXPECT_EQ(renderer_->frames_drawn(), 6);
}

}  // namespace
}  // namespace rp
